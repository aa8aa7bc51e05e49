// Starting at an order and muting channels, done around the sequencer's tick: the
// song's tickCallback runs SequencerTick and then silences the voices of muted
// channels before the mixer reads them.
#include "music/play_controls.h"

#include <atomic>

#include "music/channels.h"
#include "music/playback.h"
#include "music/sequencer.h"

namespace {

std::atomic<uint32_t> mutedChannels{0};
std::atomic<int32_t> requestedOrder{-1};
// Rendering thread (or the caller of PlaySong before the thread starts).
int32_t pendingStartOrder = -1;
uint32_t silencedChannels = 0;  // channels whose voices the last tick silenced

void SilenceVoice(Voice& voice) {
  voice.targetLeft = 0;
  voice.targetRight = 0;
}

// The side targets the sequencer gives a voice of its volume and panning.
void RestoreVoice(Voice& voice) { SetSideTargets(voice, voice.panning, voice.volume); }

void ControlledTick(Song* song) {
  if (pendingStartOrder >= 0) {
    song->order = pendingStartOrder;
    song->row = 0;
    pendingStartOrder = -1;
  }
  // A move waits for the row in progress to end, as a position jump does.
  if (song->tick == 0) {
    const int32_t order = requestedOrder.exchange(-1);
    if (order >= 0 && order < song->songLength) {
      song->nextOrder = order;
      song->nextRow = 0;
    }
  }
  SequencerTick(song);
  const uint32_t muted = mutedChannels.load(std::memory_order_relaxed);
  const int32_t channels = song->channelCount < MutableChannelCount ? song->channelCount : MutableChannelCount;
  for (int32_t c = 0; c < channels; ++c) {
    const uint32_t bit = uint32_t(1) << c;
    // A channel sounds on slot c and on its partner slot c + 32.
    Voice& first = voiceTable[c];
    Voice& partner = voiceTable[c + PartnerSlotDistance];
    if (muted & bit) {
      SilenceVoice(first);
      SilenceVoice(partner);
    } else if (silencedChannels & bit) {
      RestoreVoice(first);
      RestoreVoice(partner);
    }
  }
  silencedChannels = muted;
}

}  // namespace

bool PlaySongFromOrder(Song* song, int32_t order) {
  if (!song || order < 0 || order >= song->songLength) return false;
  // No mixing thread may tick the song while the start is set up.
  StopSong(song);
  song->tickCallback = ControlledTick;
  pendingStartOrder = order;
  requestedOrder = -1;
  silencedChannels = 0;
  const bool playing = PlaySong(song);
  pendingStartOrder = -1;
  return playing;
}

void SetChannelMuted(int32_t channel, bool muted) {
  if (channel < 0 || channel >= MutableChannelCount) return;
  const uint32_t bit = uint32_t(1) << channel;
  if (muted) {
    mutedChannels.fetch_or(bit);
  } else {
    mutedChannels.fetch_and(~bit);
  }
}

bool ChannelMuted(int32_t channel) {
  if (channel < 0 || channel >= MutableChannelCount) return false;
  return (mutedChannels.load() >> channel) & 1;
}

void UnmuteAllChannels() { mutedChannels = 0; }

void RequestOrder(int32_t order) {
  if (order >= 0) requestedOrder = order;
}
