// Loading a song from a file system path; kept apart so that a program loading only
// from memory links no file access.
#pragma once

#include "music/loader.h"

// Reads path (a regular file, or a pipe or terminal, read to its end into memory first).
// A path that cannot be opened is refused as LoadCannotOpen with the system's reason.
LoadResult LoadSongFromPath(const char* path, const LoadOptions& options = LoadOptions{});
