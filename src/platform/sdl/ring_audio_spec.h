// The SDL audio format that plays the ring: 44100 Hz, 16-bit stereo, in callbacks of
// about 12 ms, small beside the two seconds of the ring. The SDL output and the tools
// that feed SDL from the virtual device open the same.
#pragma once

#include <SDL.h>

#include "music/settings.h"

inline SDL_AudioSpec RingAudioSpec(SDL_AudioCallback callback) {
  SDL_AudioSpec spec = {};
  spec.freq = outputRate;
  spec.format = AUDIO_S16SYS;
  spec.channels = 2;
  spec.samples = 512;
  spec.callback = callback;
  return spec;
}
