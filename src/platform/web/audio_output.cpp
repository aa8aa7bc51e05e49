// The web audio output. The page's object Module.pageAudio does the playing: open() answers
// whether it can play (its AudioContext was made in the click that started the show),
// start(ring, bytes) begins reading the ring in wasm memory, stop() ends that. Nothing here
// runs on its own: the page reports each run it played through PageAudioPlayed.
#include "platform/audio_output.h"

#include <emscripten.h>

#include "platform/web/page_audio.h"

static bool deviceOpen;
static int16_t* ring;
static uint32_t ringBytes;
static uint32_t ringOffset;  // play position inside the ring, in bytes
static uint32_t playedBytes;

// clang-format off
EM_JS(int, OpenPageAudio, (), {
  return Module.pageAudio && Module.pageAudio.open() ? 1 : 0;
});
EM_JS(void, StartPageAudio, (const int16_t* ring, uint32_t bytes), {
  Module.pageAudio.start(ring, bytes);
});
EM_JS(void, StopPageAudio, (), {
  if (Module.pageAudio) Module.pageAudio.stop();
});
// clang-format on

bool AudioOutputOpen() {
  deviceOpen = OpenPageAudio() != 0;
  return deviceOpen;
}

void AudioOutputStart(int16_t* buffer, uint32_t bytes) {
  if (!deviceOpen || !buffer || bytes == 0) return;
  ring = buffer;
  ringBytes = bytes;
  ringOffset = 0;
  playedBytes = 0;
  StartPageAudio(ring, ringBytes);
}

uint32_t AudioOutputPlayedBytes() { return playedBytes; }

void AudioOutputReset() {
  if (!ring) return;
  StopPageAudio();
  ring = nullptr;
  ringBytes = 0;
}

void AudioOutputClose() {
  AudioOutputReset();
  deviceOpen = false;
}

void PageAudioPlayed(uint32_t bytes) {
  if (!ring) return;
  ringOffset = uint32_t((uint64_t(ringOffset) + bytes) % ringBytes);
  playedBytes += bytes;
}

const int16_t* PageAudioRing() { return ring; }

uint32_t PageAudioRingBytes() { return ringBytes; }

uint32_t PageAudioRingOffset() { return ringOffset; }
