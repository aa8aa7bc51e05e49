// How long one pass of the embedded song lasts, found by running its sequencer dry.
#pragma once

#include <cstdint>

// Output frames from the start until the first row of an order heard before, entered from
// another order (the song's return to its restart position, or a jump back); at most
// maxFrames. 0 when the song does not load. Call while no song plays: it uses the
// player's channel tables.
uint64_t SongPassFrames(uint64_t maxFrames);
