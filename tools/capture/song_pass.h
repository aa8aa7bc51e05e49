// How long one pass of the embedded song lasts, found by the player's dry measurement.
#pragma once

#include <cstdint>

// Output frames from the start until the song comes back to a row it has played (the
// song's return to its restart position, or a jump back), in whole player blocks as the
// show's sound is rendered; at most maxFrames. 0 when the song does not load.
uint64_t SongPassFrames(uint64_t maxFrames);
