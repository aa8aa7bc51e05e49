// The names an XM file holds and the player does not keep: the song's title, the
// tracker that wrote it and the instruments' names, as the file's raw bytes.
#pragma once

#include <string>
#include <vector>

struct SongNames {
  std::string title;
  std::string tracker;
  std::vector<std::string> instruments;  // one per instrument the player loads; "" where the file ends
};

// Walks the file the way the loader does, so the n-th name belongs to the n-th loaded
// instrument. Call it for a file the loader accepted; false when it cannot be read.
bool ReadSongNames(const char* path, int32_t instrumentCount, SongNames* names);
