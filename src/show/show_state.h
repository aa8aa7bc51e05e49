// What the start-up sequence leaves for the timeline, and the timeline's own state.
// Main thread only.
#pragma once

#include <cstdint>

#include "music/song.h"
#include "show/overlays.h"

struct ShowState {
  Song* showSong;              // null until the song loads
  int32_t songHeard;           // the song plays on a sound device, not silently
  uint32_t clockBase;          // clock at start-up: the origin of the seconds clock
  StreakGrid* dashGrid;        // orders 4..7
  StreakGrid* edgeBlockGrid;   // orders 0..1 and 8..15
  StreakGrid* sparseDashGrid;  // orders 2..3
  StreakGrid* shortDashGrid;   // orders 16 and up
};

// Kept by startup.cpp.
const ShowState& TheShowState();

struct TimelineState {
  float showSeconds;    // seconds since clockBase, taken at the start of every frame
  int32_t cachedOrder;  // the order read on the last frame whose row was 0
};

// Kept by timeline.cpp.
const TimelineState& TheTimeline();
// Back to the state before the first frame; StopShow calls it.
void ResetTimeline();

// Where the timeline reads the audible row and order: the player's GetSongRow and
// GetSongOrder unless a test installs its own; null restores the player's.
using SongPositionQuery = uint32_t (*)(Song* song);
void SetSongPositionSource(SongPositionQuery row, SongPositionQuery order);
