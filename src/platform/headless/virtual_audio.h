// The headless audio output: a virtual device that plays only when its caller moves
// the play position. Tests and the render tool take from it exactly the bytes a real
// device would have played, in order, as fast as the player can render them.
#pragma once

#include <cstdint>

// The next AudioOutputOpen fails, as it does on a machine without a sound device.
void VirtualAudioFailNextOpen();
bool VirtualAudioIsOpen();
// Started and not yet reset.
bool VirtualAudioIsPlaying();
// The ring being played and its size in bytes; null and 0 when not playing.
const int16_t* VirtualAudioRing();
uint32_t VirtualAudioRingBytes();

// Plays bytes (a multiple of 4): copies them from the ring at the play position into
// played, when it is not null, and only then moves the position, so the player may
// render over them. False, and nothing moves, when the device is not playing.
bool VirtualAudioAdvance(uint32_t bytes, void* played);
// Waits until the player has read the position twice since the last move, which means
// it has rendered again every block that the move finished. False when that takes longer
// than patience (no mixing thread, or the device was reset).
bool VirtualAudioSettle(uint32_t patienceMilliseconds = 10000);
