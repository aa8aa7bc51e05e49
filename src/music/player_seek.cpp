// Moving a player to another order. Apart from the rest of the player because the song
// time of a seek comes from a pass measurement, which the show never needs.
#include <cstring>

#include "music/pass.h"
#include "music/player.h"

void JumpToOrder(Player& player, int32_t order) {
  SongPosition& position = player.position;
  position.nextOrder = order;
  position.nextRow = 0;
  position.carriedBreakRow = 0;  // a jump, like Bxx, leaves no loop row for the next pattern
  position.tick = 0;
  position.patternDelayTicks = 0;
  position.tickSamplesLeft = 0;
  // What is left of the run was rendered for the old place; the new one starts a block.
  player.runFrames = 0;
  player.runHandedOut = 0;
  player.blockFramesLeft = player.blockFrames;
  ResetPassTracking(player);
}

bool SeekToOrder(Player& player, int32_t order) {
  const Song* song = player.song;
  if (song == nullptr || order < 0 || order >= song->songLength) return false;
  JumpToOrder(player, order);
  player.originFrame = player.frames;
  player.originMilliseconds = 0;
  if (order != 0) {
    const int64_t frame = FirstFrameOfOrder(song, player.settings, order);
    if (frame > 0) player.originMilliseconds = frame * 1000 / player.settings.outputRate;
  }
  return true;
}
