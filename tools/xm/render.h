// Rendering a song exactly as an audio device plays it: through PlaySong and the ring,
// with the virtual device moved one block at a time. Shared by render, play and bench.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "music/playback.h"
#include "music/song.h"

// One pass through the order list ends where the audible order moves to an order that
// was heard before: the song's return to its restart position after the last order, or
// a jump back. A song that only ever jumps within one order plays until the limit.
struct PassTracker {
  bool heard[256] = {};
  int32_t lastOrder = -1;
};
// Fed the order of each block in play order; true for the block in which the song returns.
bool OrderReturns(PassTracker& tracker, uint8_t order);

constexpr double passLimitSeconds = 30 * 60;

// Frames as the device played them, with the position their first block recorded.
struct PlayedBlock {
  const int16_t* pcm;  // stereo frames, left then right
  int32_t frames;      // one ring block while following a pass, up to a ring's worth otherwise
  int64_t firstFrame;  // frames played before these
  uint32_t order;
  uint32_t row;
};

// Starts song with PlaySongFromOrder on the virtual device and plays it into sink, in
// order: frames of it, or, for frames below 0, one pass through the order list (at most
// passLimitSeconds) block by block; the block in which the song returns is the last
// one. Stops the song. Returns the frames played, or -1 with the reason in error.
int64_t RenderThroughRing(Song* song, int32_t startOrder, int64_t frames,
                          const std::function<void(const PlayedBlock&)>& sink, std::string* error);

// Frames in seconds of output, as render counts them.
int64_t FramesOfSeconds(double seconds);
