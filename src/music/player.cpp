// The player: a song's ticks and the mixer's runs between them, handed out to the caller
// frame by frame, with the position, the mutes and the passes kept along the way.
#include "music/player.h"

#include <climits>
#include <cstring>

#include "music/mixer.h"
#include "music/sequencer.h"

namespace {

constexpr int32_t ReferenceRate = 44100;
// Ramp length at ReferenceRate. InitShowPlayer scales it with the output rate so that a ramp lasts
// about 2.9 ms at any rate: 48000 Hz gives 48000 * 128 / 44100 = 139 frames.
constexpr int32_t ReferenceRampFrames = 128;

void ForgetVisitedRows(Player& player) { memset(player.visitedRows, 0, sizeof(player.visitedRows)); }

bool AnyLoopRunning(const Player& player) {
  for (const Channel& channel : player.channels) {
    if (channel.loopCount != 0) return true;
  }
  return false;
}

void PlayerTick(Player& player) {
  const bool rowStart = player.position.tick == 0;
  // Read before SequencerTick, which may change the loop counters; afterTick needs to know whether
  // a loop was running as the row began.
  const bool loopRunning = rowStart && AnyLoopRunning(player);
  player.runTick = player.position.tick;
  SequencerTick(player);
  if (player.afterTick) player.afterTick(player, rowStart, loopRunning);
  // The hook runs before runOrder and runRow are updated, so a hook that reads those two sees the
  // previous tick's values; the current ones are in position. player.frames is still the frame at
  // which this tick starts.
  if (player.tickHook) player.tickHook(player, player.tickHookUser);
  player.runOrder = player.position.order;
  player.runRow = player.position.row;
}

// Renders the next run: up to the next tick or the end of the block, whichever comes first.
void RenderRun(Player& player) {
  SongPosition& position = player.position;
  // A tick longer than the rest of the block spans several runs. With blocks of 884 frames and
  // ticks of 882, the runs are 882, then 2 from the second tick, then its other 880 in the next
  // block.
  if (position.tickSamplesLeft <= 0) {
    PlayerTick(player);
    // A tempo that gives no whole frame per tick would never let the block end.
    position.tickSamplesLeft = position.samplesPerTick < 1 ? 1 : position.samplesPerTick;
  }
  int32_t run = position.tickSamplesLeft;
  if (run > player.blockFramesLeft) run = player.blockFramesLeft;
  // A dry player leaves both buffers alone but keeps the same ticks, runs and frame counts, so its
  // measurements match a mixing player's.
  if (!player.dry) {
    memset(player.mix, 0, sizeof(float) * 2 * size_t(run));
    MixVoices(player, player.mix, run);
    ConvertToPcm16(player.pcm, player.mix, run);
  }
  position.tickSamplesLeft -= run;
  player.blockFramesLeft -= run;
  // player.frames counts only frames already handed out, so the block's end lies a whole run
  // further on.
  if (player.blockFramesLeft == 0) {
    player.blockFramesLeft = player.blockFrames;
    // A pass ends with the block in which the song came back.
    if (player.returnedInBlock) player.pendingPassEnd = player.frames + run;
    player.returnedInBlock = false;
  }
  player.runFrames = run;
  player.runHandedOut = 0;
}

// Frames into out or mixOut (both null: only advanced), run by run.
void HandOut(Player& player, int16_t* out, float* mixOut, int32_t frames) {
  // What a call leaves of a run stays for the next one, so callers may ask for any number of
  // frames: 500 out of a run of 882 leaves 382 to hand out before RenderRun is called again.
  while (frames > 0) {
    if (player.runHandedOut == player.runFrames) RenderRun(player);
    int32_t count = player.runFrames - player.runHandedOut;
    if (count > frames) count = frames;
    if (out) {
      memcpy(out, player.pcm + player.runHandedOut * 2, size_t(count) * PlayerFrameBytes);
      out += count * 2;
    }
    if (mixOut) {
      memcpy(mixOut, player.mix + player.runHandedOut * 2, size_t(count) * 2 * sizeof(float));
      mixOut += count * 2;
    }
    player.runHandedOut += count;
    player.frames += count;
    frames -= count;
    // The pass is counted only once its last frame has been handed out, so passCount never runs
    // ahead of player.frames.
    if (player.runHandedOut == player.runFrames && player.pendingPassEnd >= 0) {
      player.passCount += 1;
      player.passEndFrame = player.pendingPassEnd;
      player.pendingPassEnd = -1;
    }
  }
}

// Back to frame 0 of a song not yet played: the clock, the run and the passes.
void RestartClock(Player& player) {
  player.blockFramesLeft = player.blockFrames;
  // Equal run fields mean nothing is left to hand out, which makes the next HandOut render at
  // once.
  player.runFrames = 0;
  player.runHandedOut = 0;
  player.frames = 0;
  player.originMilliseconds = 0;
  player.originFrame = 0;
  player.runOrder = 0;
  player.runRow = 0;
  player.runTick = 0;
  player.passCount = 0;
  player.passEndFrame = 0;
  player.silencedChannels = 0;
  ResetPassTracking(player);
}

}  // namespace

void ResetPassTracking(Player& player) {
  ForgetVisitedRows(player);
  player.returnedInBlock = false;
  // -1 means no end is pending; 0 would be taken for a pass that ends at frame 0.
  player.pendingPassEnd = -1;
}

int32_t ClampOutputRate(int32_t rate) {
  if (rate < LowestOutputRate) return LowestOutputRate;
  return rate > HighestOutputRate ? HighestOutputRate : rate;
}

// The player must hold no song here: the wipe would drop the pointer without lowering that song's
// playerCount. It also clears the tick hook, which PlaySong saves and puts back.
void InitShowPlayer(Player& player, const PlayerSettings& settings) {
  // Every field starts at zero (no song, no mutes, no hook) unless set below.
  memset(static_cast<void*>(&player), 0, sizeof(Player));
  player.settings = settings;
  player.settings.rules = PlayerRules::Show;
  player.rules = &ShowRuleSet;
  // Clamped before the ramp and block lengths are derived from it.
  player.settings.outputRate = ClampOutputRate(settings.outputRate);
  ResetVoices(player);
  SetRampFrames(player, player.settings.outputRate * ReferenceRampFrames / ReferenceRate);
  player.loops = WidestMixerLoops();
  player.blockFrames = BlockFramesAt(player.settings.outputRate);
  RestartClock(player);
}

bool StartPlayer(Player& player, const Song* song) {
  if (song == nullptr) return false;
  // Gives up the previous song's count first. A null song returns earlier and leaves the current
  // one playing.
  StopPlayer(player);
  song->playerCount.fetch_add(1);
  player.song = song;
  ResetChannelsAndVoices(player);
  ResetSongPosition(player);
  RestartClock(player);
  player.fineFinetune = false;
  if (player.rules->start != nullptr) player.rules->start(player);
  return true;
}

void StopPlayer(Player& player) {
  // Pairs with the fetch_add in StartPlayer; a second stop finds no song and lowers nothing.
  if (player.song) player.song->playerCount.fetch_sub(1);
  player.song = nullptr;
  player.runFrames = 0;
  player.runHandedOut = 0;
}

int32_t RenderFrames(Player& player, int16_t* out, int32_t frames) {
  if (out == nullptr || frames < 1) return 0;
  // Without a song the caller gets silence, and the frame clock stands still.
  if (player.song == nullptr) {
    memset(out, 0, size_t(frames) * PlayerFrameBytes);
    return frames;
  }
  HandOut(player, out, nullptr, frames);
  return frames;
}

int32_t RenderMixFrames(Player& player, float* out, int32_t frames) {
  if (out == nullptr || frames < 1) return 0;
  if (player.song == nullptr) {
    memset(out, 0, size_t(frames) * 2 * sizeof(float));
    return frames;
  }
  HandOut(player, nullptr, out, frames);
  return frames;
}

void SkipFrames(Player& player, int64_t frames) {
  if (player.song == nullptr) return;
  // HandOut takes 32-bit counts, so a longer skip goes in pieces: 3000000000 frames become
  // 2147483647 and 852516353.
  for (; frames > 0; frames -= INT32_MAX) HandOut(player, nullptr, nullptr, frames < INT32_MAX ? int32_t(frames) : INT32_MAX);
}

PlayerPosition GetPlayerPosition(const Player& player) {
  PlayerPosition position = {};
  position.order = player.runOrder;
  position.row = player.runRow;
  position.tick = player.runTick;
  position.frames = player.frames;
  // Time runs from the origin pair, rounded down to whole milliseconds: 88200 frames past
  // originFrame at 44100 Hz add 2000.
  position.timeMilliseconds = player.originMilliseconds +
                              (player.frames - player.originFrame) * 1000 / player.settings.outputRate;
  position.passCount = player.passCount;
  position.passEndFrame = player.passEndFrame;
  return position;
}

void SetChannelMuted(Player& player, int32_t channel, bool muted) {
  if (channel < 0 || channel >= ChannelTableSize) return;
  const uint32_t bit = uint32_t(1) << channel;
  player.mutedChannels = muted ? player.mutedChannels | bit : player.mutedChannels & ~bit;
}

bool ChannelMuted(const Player& player, int32_t channel) {
  if (channel < 0 || channel >= ChannelTableSize) return false;
  return (player.mutedChannels >> channel) & 1;
}

void SoloChannel(Player& player, int32_t channel) {
  if (channel < 0 || channel >= ChannelTableSize) return;
  // Replaces the whole mask, so earlier mutes are lost: channel 3 gives 0xFFFFFFF7.
  player.mutedChannels = ~(uint32_t(1) << channel);
}

void SetMutedChannels(Player& player, uint32_t channels) { player.mutedChannels = channels; }

void UsePlayerMixerLoops(Player& player, const MixerLoops* loops) {
  player.loops = loops ? loops : WidestMixerLoops();
}
