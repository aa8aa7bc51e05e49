// Audio output seam: a device that plays the one output format below, loops one ring
// buffer from its first frame without end and counts the bytes it has played. The
// playback code above it is the same on every platform; the output only moves
// finished PCM.
#pragma once

#include <cstdint>

constexpr int32_t OutputRate = 44100;    // frames per second
constexpr int32_t OutputFrameBytes = 4;  // 16-bit stereo, left then right

// Main thread. Opens the device; false when there is none.
bool AudioOutputOpen();
// Main thread, after AudioOutputOpen: starts playing ring (bytes long, a multiple of
// OutputFrameBytes) from its first frame in a loop. The ring stays in use until AudioOutputClose.
void AudioOutputStart(int16_t* ring, uint32_t bytes);
// Mixing thread: bytes played since AudioOutputStart, modulo 2^32. Every byte below
// the count has been read from the ring; none at or above it has been.
uint32_t AudioOutputPlayedBytes();
// Main thread: stops reading the ring. Harmless when nothing is open.
void AudioOutputReset();
// Main thread: releases the ring from the device and closes it. Harmless when nothing is open.
void AudioOutputClose();
