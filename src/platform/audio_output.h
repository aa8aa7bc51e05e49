// Audio output seam: a device at 44100 Hz, 16-bit stereo, that loops one ring
// buffer from its first frame without end and counts the bytes it has played.
// The playback code above it is the same on every platform; the output only
// moves finished PCM.
#pragma once

#include <cstdint>

// Main thread. Opens the device; false when there is none.
bool AudioOutputOpen();
// Main thread, after AudioOutputOpen: starts playing ring (bytes long, a multiple of
// 4) from its first frame in a loop. The ring stays in use until AudioOutputClose.
void AudioOutputStart(int16_t* ring, uint32_t bytes);
// Mixing thread: bytes played since AudioOutputStart, modulo 2^32. Every byte below
// the count has been read from the ring; none at or above it has been.
uint32_t AudioOutputPlayedBytes();
// Main thread: stops reading the ring. Harmless when nothing is open.
void AudioOutputReset();
// Main thread: releases the ring from the device and closes it. Harmless when nothing is open.
void AudioOutputClose();
