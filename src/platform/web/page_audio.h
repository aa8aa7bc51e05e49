// The web audio output's side towards the page. The page's audio side (an AudioWorklet, or a
// ScriptProcessor where the page cannot load one, or a test that moves the play position by
// hand) reads the ring itself from wasm memory and reports every run it has played.
#pragma once

#include <cstdint>

extern "C" {
// Main thread, after the page has read bytes (a multiple of 4) from the ring at the play
// position and played them: moves the position, so the player may render over them.
void PageAudioPlayed(uint32_t bytes);
// The ring being played and its size and the play position in bytes; null and 0 when the
// output is not playing.
const int16_t* PageAudioRing();
uint32_t PageAudioRingBytes();
uint32_t PageAudioRingOffset();
}
