// The SDL audio format that plays the ring: the output format, in callbacks of about
// 12 ms, small beside the two seconds of the ring. The SDL output and the tools that
// feed SDL from the virtual device open the same.
#pragma once

#include <SDL.h>

#include "platform/audio_output.h"

inline SDL_AudioSpec RingAudioSpec(SDL_AudioCallback callback) {
  SDL_AudioSpec spec = {};
  spec.freq = OutputRate;
  spec.format = AUDIO_S16SYS;
  spec.channels = 2;
  spec.samples = 512;
  spec.callback = callback;
  return spec;
}
