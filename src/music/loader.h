// The XM loader: file bytes into the song records, and their release.
#pragma once

#include "music/song.h"
#include "music/song_file.h"

// Opens name through the installed file callbacks; null when it cannot be opened or is refused.
Song* LoadSong(const char* name);
// Fills a zeroed song from an open file; false when the file is refused.
bool ParseSong(Song* song, SongFile* file);
// Releases the song and all it owns, stopping playback first when this song is playing.
bool FreeSong(Song* song);
