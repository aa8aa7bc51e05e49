// One pass of a song: from its start (or an order) until playback comes back to a row it
// has played before, measured by ticking a player of its own without mixing.
#pragma once

#include <cstdint>

#include "music/player.h"

// Where a measurement gives up when the song has not come back: 30 minutes of song.
constexpr int32_t PassLimitSeconds = 30 * 60;
// Or once it has ticked twice as many channels as 30 minutes of 32 channels at 255 BPM,
// the fastest tempo an effect can set: only a header tempo far above that gets here
// first, and a tiny file at 32767 BPM costs a fraction of a second, not minutes of ticks.
constexpr int64_t PassLimitChannelTicks = 2 * int64_t(PassLimitSeconds) * 255 * 2 / 5 * ChannelTableSize;
static_assert(PassLimitChannelTicks < INT32_MAX / 2, "a pass's tick count stays within 32 bits");

struct PassLength {
  int64_t frames;    // at the settings' output rate, a whole number of blocks
  bool returned;     // false: a limit came first, and frames is where it stopped
  bool workLimited;  // the limit on channel ticks came first
};

// The first pass of song from row 0 of startOrder, at most limitFrames (a block more at
// most, since passes end with blocks) and at most PassLimitChannelTicks of work. A pass
// of no frames for a null song.
PassLength MeasurePass(const Song* song, const PlayerSettings& settings, int32_t startOrder, int64_t limitFrames);

// The frame at which the first pass from order 0 starts order, or -1 where it never does.
int64_t FirstFrameOfOrder(const Song* song, const PlayerSettings& settings, int32_t order);
