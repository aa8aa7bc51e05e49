// Checks on the Windows executable as a file.
#pragma once

// The song file's bytes, preceded by their count as a 64-bit little-endian number, are inside
// the executable: the program carries the song rather than reading it.
int CheckEmbeddedSong(const char* executablePath, const char* songPath);
