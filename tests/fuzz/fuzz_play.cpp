// libFuzzer target: any bytes through the loader, then a short, bounded stretch of the song
// rendered tick by tick as the block renderer does, then FreeSong. The bound keeps each input
// to about a millisecond, so the fuzzer tries many songs rather than long ones.
#include <cstddef>
#include <cstdint>

#include "music/channels.h"
#include "music/loader.h"
#include "music/mixer.h"
#include "music/sequencer.h"
#include "music/test_loader_fixtures.h"

namespace {

constexpr int32_t MaxTicks = 48;
constexpr int32_t MaxFrames = 16384;
constexpr int32_t ChunkFrames = 1024;

float mix[ChunkFrames * 2];
int16_t pcm[ChunkFrames * 2];

void Render(Song* song) {
  ResetSongPosition(song);
  ResetChannelsAndVoices(song);
  int32_t frames = 0;
  for (int32_t tick = 0; tick < MaxTicks && frames < MaxFrames; ++tick) {
    song->tickCallback(song);
    int32_t left = song->samplesPerTick < 1 ? 1 : song->samplesPerTick;
    if (left > MaxFrames - frames) left = MaxFrames - frames;
    frames += left;
    while (left > 0) {
      const int32_t run = left < ChunkFrames ? left : ChunkFrames;
      for (float& value : mix) value = 0;
      MixVoices(mix, run);
      ConvertToPcm16(pcm, mix, run);
      left -= run;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EmptySample = Sample{};  // set-finetune may have changed it in an earlier input
  InstallBytes(data, size);
  Song* song = LoadSong("fuzz input");
  if (!song) return 0;
  Render(song);
  FreeSong(song);
  return 0;
}
