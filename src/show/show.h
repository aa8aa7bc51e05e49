// The show director's operations as the shell calls them. Main thread, GL context current.
#pragma once

#include <cstdint>

#include "show/progress.h"

// Render state, overlay grids, clock base, then the embedded song loaded and playing.
// 1 when the show can run, 0 when the song does not load.
int32_t StartShow(ProgressCallback& progress);
// After a successful StartShow: 1 when the song is heard, 0 when the show runs silent
// because no sound device opened.
int32_t ShowHasSound();
// Stops and releases the song, then the grids and scene boxes.
void StopShow();
// One frame in step with the audible song position; always 0.
int32_t DrawShowFrame();
