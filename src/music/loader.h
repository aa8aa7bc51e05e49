// The XM loader: file bytes into the song records, and their release.
#pragma once

#include <cstddef>

#include "music/song.h"
#include "music/song_file.h"

// Opens name through the installed file callbacks; null when it cannot be opened or is refused.
Song* LoadSong(const char* name);
// Fills a zeroed song from an open file; false when the file is refused.
bool ParseSong(Song* song, SongFile* file);
// Releases the song and all it owns, stopping playback first when this song is playing.
bool FreeSong(Song* song);

// Why the last LoadSong returned null, as a fixed text ("not an XM module", "file ends
// early", ...); an empty text after a successful load.
const char* LastLoadError();

// Where the song records' memory comes from: calloc and free unless a pair is installed,
// for instance by a test that makes allocations fail. Both null restores the default.
// Install only while no song is loaded, or a pair that is compatible with calloc and free.
using SongAllocate = void* (*)(size_t count, size_t size);  // zero-filled, or null
using SongRelease = void (*)(void* block);
void SetSongMemory(SongAllocate allocate, SongRelease release);
