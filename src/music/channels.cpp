// The channel and voice tables and the reset of a channel at a note start.
#include "music/channels.h"

#include <cstring>

#include "music/player.h"

void ResetVoices(Player& player) {
  // Zeroing nulls every sample pointer, which is what marks a voice idle, and also wipes the slot
  // numbers, so the loop has to write those back afterwards.
  memset(player.voices, 0, sizeof(player.voices));
  for (int32_t v = 0; v < VoiceTableSize; ++v) {
    player.voices[v].slot = v;
    player.voices[v].stepInteger = 1;
  }
}

void ResetChannelsAndVoices(Player& player) {
  ResetVoices(player);
  // With no song the count is 0: the voices are still reset, but no channel is touched. Clamping
  // at both ends keeps the memset size from wrapping on a negative count and keeps the writes
  // inside the table.
  int32_t channels = player.song ? player.song->channelCount : 0;
  if (channels < 0) channels = 0;
  if (channels > ChannelTableSize) channels = ChannelTableSize;
  memset(player.channels, 0, sizeof(Channel) * size_t(channels));
  // Clearing the channel also nulled its voice pointer. Channel 5 starts on voice 5, and its
  // partner slot is 37.
  for (int32_t c = 0; c < channels; ++c) player.channels[c].voice = &player.voices[c];
}

void ResetChannel(Channel& channel, const Sample& sample) {
  channel.volume = sample.volume;
  channel.panning = sample.panning;
  RestartEnvelopes(channel);
  channel.tremorCounter = 0;

  // A waveform nibble of 4 or more keeps its phase across notes.
  if ((channel.waveforms & 0x0F) < 4) channel.vibratoPosition = 0;
  if ((channel.waveforms >> 4) < 4) channel.tremoloPosition = 0;

  channel.updateFlags |= UpdateVolume | UpdatePanning;
}

void RestartEnvelopes(Channel& channel) {
  channel.envelopeVolume = 64;
  channel.volumeEnvelopePoint = 0;
  channel.volumeEnvelopeTick = 0;
  channel.volumeEnvelopeStep = 0;
  channel.volumeEnvelopeDone = 0;

  channel.envelopePanning = 32;
  channel.panningEnvelopePoint = 0;
  channel.panningEnvelopeTick = 0;
  channel.panningEnvelopeStep = 0;
  channel.panningEnvelopeDone = 0;

  channel.keyOff = 0;
  channel.fadeoutVolume = 65536;
  channel.autoVibratoTicks = 0;
  channel.autoVibratoPosition = 0;
  channel.updateFlags |= UpdateVolume | UpdatePanning;
}
