// The length of one pass through a song's order list, worked out by running its ticks
// without mixing: the blocks and block ends that render follows, at a fraction of the cost.
#pragma once

#include <cstdint>

#include "music/song.h"

struct PassTiming {
  int64_t frames = 0;     // what render writes for one pass
  bool returned = false;  // false: the pass reached passLimitSeconds without coming back
  int64_t orderFirstFrame[256];  // where each order is first heard in the pass, -1 never
};

// Main thread, while no song plays: it uses the player's channel and voice tables. The
// pass starts at row 0 of startOrder, as PlaySongFromOrder starts it.
PassTiming MeasurePass(Song* song, int32_t startOrder);

// "m:ss.mmm" (minutes grow past 59) of frames at the output rate.
const char* FormatMinutes(int64_t frames, char (&text)[32]);
