// libFuzzer target: any bytes through the loader, then a second of the song pulled from a
// player at a low output rate under each rule set, then ReleaseSong. The budget is in
// frames, not ticks, so songs past their first rows, loops and tempo changes are reached,
// while each input stays short (a header tempo of 32767 BPM ticks every frame).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "music/loader.h"
#include "music/player.h"

namespace {

constexpr int32_t OutputRate = 8000;
constexpr int32_t MaxFrames = OutputRate;
constexpr int32_t ChunkFrames = 64;

int16_t pcm[ChunkFrames * 2];

Player* MakePlayer(PlayerRules rules) {
  Player* made = static_cast<Player*>(calloc(1, sizeof(Player)));
  PlayerSettings settings;
  settings.outputRate = OutputRate;
  settings.rules = rules;
  InitPlayer(*made, settings);
  return made;
}

void PlayBriefly(Player& player, const Song* song) {
  StartPlayer(player, song);
  for (int32_t frames = 0; frames < MaxFrames; frames += ChunkFrames) RenderFrames(player, pcm, ChunkFrames);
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
