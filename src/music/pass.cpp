// Pass measurement on a scratch player that ticks the song without mixing.
#include "music/pass.h"

#include <cstdlib>

namespace {

struct OrderSearch {
  int32_t order;
  int64_t firstFrame;
};

// Called after every tick, before its frames are counted: the frame count is where it starts.
void NoteOrderStart(Player& player, void* user) {
  OrderSearch& search = *static_cast<OrderSearch*>(user);
  if (search.firstFrame < 0 && player.runTick == 0 && player.position.order == search.order)
    search.firstFrame = player.frames;
}

// The ticks a measurement has run, before the caller's own hook sees each one.
struct TickCount {
  TickHook hook;
  void* user;
  int32_t ticks;
};

void CountTick(Player& player, void* user) {
  TickCount& count = *static_cast<TickCount*>(user);
  ++count.ticks;
  if (count.hook) count.hook(player, count.user);
}

// Runs a dry player from row 0 of startOrder block by block, until the first pass ends,
// a limit is reached or done says so.
template <typename Done>
PassLength RunPass(const Song* song, const PlayerSettings& settings, int32_t startOrder, int64_t limitFrames,
                   TickHook hook, void* user, Done done) {
  PassLength length = {0, false, false};
  if (song == nullptr) return length;
  Player* player = static_cast<Player*>(calloc(1, sizeof(Player)));
  if (player == nullptr) return length;
  InitPlayer(*player, settings);
  player->dry = true;
  TickCount count = {hook, user, 0};
  player->tickHook = CountTick;
  player->tickHookUser = &count;
  StartPlayer(*player, song);
  if (startOrder > 0 && startOrder < song->songLength) JumpToOrder(*player, startOrder);
  // The bound fits 32 bits, which keeps 64-bit division out of the show's build.
  const int32_t tickLimit =
      int32_t(PassLimitChannelTicks) / (song->channelCount > 0 ? song->channelCount : 1);
  bool workLeft = true;
  while (player->passCount == 0 && player->frames < limitFrames && workLeft && !done()) {
    SkipFrames(*player, player->blockFrames);
    workLeft = count.ticks < tickLimit;
  }
  length.returned = player->passCount > 0;
  length.workLimited = !length.returned && !workLeft;
  length.frames = length.returned ? player->passEndFrame : player->frames;
  StopPlayer(*player);
  free(player);
  return length;
}

}  // namespace

PassLength MeasurePass(const Song* song, const PlayerSettings& settings, int32_t startOrder, int64_t limitFrames) {
  return RunPass(song, settings, startOrder, limitFrames, nullptr, nullptr, [] { return false; });
}

int64_t FirstFrameOfOrder(const Song* song, const PlayerSettings& settings, int32_t order) {
  OrderSearch search = {order, -1};
  const int64_t limit = int64_t(PassLimitSeconds) * ClampOutputRate(settings.outputRate);
  RunPass(song, settings, 0, limit, NoteOrderStart, &search, [&] { return search.firstFrame >= 0; });
  return search.firstFrame;
}
