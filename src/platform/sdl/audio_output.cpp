// The SDL2 audio output: a callback that plays the ring from its start in a loop and
// counts the bytes it has handed to the device.
#include "platform/audio_output.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

#include "platform/ring_copy.h"
#include "platform/sdl/ring_audio_format.h"

static SDL_AudioDeviceID device;

// Used by the callback; changed only while the device is locked.
static int16_t* ring;
static uint32_t ringBytes;
static uint32_t ringOffset;

static std::atomic<uint32_t> playedBytes;

static void SDLCALL FeedDevice(void*, Uint8* stream, int length) {
  if (!ring || length <= 0) {
    if (length > 0) memset(stream, 0, size_t(length));
    return;
  }
  CopyFromRing(ring, ringBytes, ringOffset, stream, uint32_t(length));
  // Counted only once the bytes are out of the ring, so the mixing thread may then
  // render over them.
  playedBytes.fetch_add(uint32_t(length));
}

bool AudioOutputOpen() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted = RingAudioSpec(FeedDevice);
  SDL_AudioSpec obtained;
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

void AudioOutputStart(int16_t* buffer, uint32_t bytes) {
  if (device == 0) return;
  SDL_LockAudioDevice(device);
  ring = buffer;
  ringBytes = bytes;
  ringOffset = 0;
  playedBytes = 0;
  SDL_UnlockAudioDevice(device);
  SDL_PauseAudioDevice(device, 0);
}

uint32_t AudioOutputPlayedBytes() { return playedBytes; }

void AudioOutputReset() {
  if (device == 0) return;
  SDL_PauseAudioDevice(device, 1);
  SDL_LockAudioDevice(device);
  ring = nullptr;
  SDL_UnlockAudioDevice(device);
}

void AudioOutputClose() {
  if (device == 0) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  ring = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
