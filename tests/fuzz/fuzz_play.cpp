// libFuzzer target: any bytes through the loader, then a short, bounded stretch of the song
// pulled from a player under each rule set, then ReleaseSong. The bound keeps each input to about a
// millisecond, so the fuzzer tries many songs rather than long ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "music/loader.h"
#include "music/player.h"

namespace {

constexpr int32_t MaxTicks = 48;
constexpr int32_t MaxFrames = 16384;
constexpr int32_t ChunkFrames = 64;

int16_t pcm[ChunkFrames * 2];

void CountTick(Player&, void* user) { *static_cast<int32_t*>(user) += 1; }

Player* MakePlayer(PlayerRules rules) {
  Player* made = static_cast<Player*>(calloc(1, sizeof(Player)));
  PlayerSettings settings;
  settings.rules = rules;
  InitPlayer(*made, settings);
  return made;
}

void PlayBriefly(Player& player, const Song* song) {
  int32_t ticks = 0;
  player.tickHook = CountTick;
  player.tickHookUser = &ticks;
  StartPlayer(player, song);
  for (int32_t frames = 0; frames < MaxFrames && ticks < MaxTicks; frames += ChunkFrames)
    RenderFrames(player, pcm, ChunkFrames);
  StopPlayer(player);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Player* show = MakePlayer(PlayerRules::Show);
  static Player* tracker = MakePlayer(PlayerRules::Tracker);
  Song* song = LoadSongFromMemory(data, size, LoadOptions{}).song;
  if (!song) return 0;
  PlayBriefly(*show, song);
  PlayBriefly(*tracker, song);
  ReleaseSong(song);
  return 0;
}
