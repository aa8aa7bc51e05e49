// A player made with either rule set, which keeps mutes and counts passes. Apart from the
// rest of the player so that a program that makes only show players (the show) links none
// of the tracker's rules and none of this bookkeeping.
#include "music/player.h"

#include <cstring>

#include "music/sequencer.h"

namespace {

int32_t VisitedIndex(const SongPosition& position) { return (position.order & 255) * 256 + (position.row & 255); }

// Marks the row just started; true when the pass had played it before. A running
// pattern loop comes back to its rows by design, so it never ends a pass.
bool VisitRow(Player& player, bool loopRunning) {
  const int32_t index = VisitedIndex(player.position);
  uint32_t& word = player.visitedRows[index >> 5];
  const uint32_t bit = uint32_t(1) << (index & 31);
  const bool returned = (word & bit) != 0 && !loopRunning;
  word |= bit;
  return returned;
}

void SilenceVoice(Voice& voice) {
  voice.targetLeft = 0;
  voice.targetRight = 0;
}

// After the sequencer: a muted channel's voices (slot c and its partner c + 32) get no
// gain; one unmuted again gets back the gains its volume and panning give.
void ApplyMutes(Player& player) {
  const int32_t channelCount = player.song->channelCount;
  const int32_t channels = channelCount < ChannelTableSize ? channelCount : ChannelTableSize;
  for (int32_t c = 0; c < channels; ++c) {
    const uint32_t bit = uint32_t(1) << c;
    Voice& first = player.voices[c];
    Voice& partner = player.voices[c + PartnerSlotDistance];
    if (player.mutedChannels & bit) {
      SilenceVoice(first);
      SilenceVoice(partner);
    } else if (player.silencedChannels & bit) {
      SetSideTargets(first, first.panning, first.volume);
      SetSideTargets(partner, partner.panning, partner.volume);
    }
  }
  player.silencedChannels = player.mutedChannels;
}

// After every tick: the mutes, and at a row start whether the song came back to a row
// of the pass (which then begins the next one).
void KeepMutesAndPasses(Player& player, bool rowStart, bool loopRunning) {
  ApplyMutes(player);
  if (rowStart && VisitRow(player, loopRunning)) {
    player.returnedInBlock = true;
    memset(player.visitedRows, 0, sizeof(player.visitedRows));
    VisitRow(player, false);
  }
}

}  // namespace

void InitPlayer(Player& player, const PlayerSettings& settings) {
  InitShowPlayer(player, settings);
  if (settings.rules == PlayerRules::Tracker) player.rules = &TrackerRuleSet;
  player.afterTick = KeepMutesAndPasses;
}
