// ResetChannel: what a note start returns to its first state, and what it leaves alone.
#include <gtest/gtest.h>

#include <cstring>

#include "music/channels.h"

namespace {

// Fills a Channel with the byte 0xA5 before the reset, so that a field ResetChannel writes can be
// told from one it leaves: the first holds its start value, the second still equals another
// channel filled the same way. The second test begins with a zeroed channel and covers the
// conditional part, where the waveform byte decides whether the vibrato and tremolo phases
// survive.
Channel Scribbled() {
  Channel channel;
  std::memset(&channel, 0xA5, sizeof channel);
  return channel;
}

TEST(ResetChannel, ReturnsVolumePanningEnvelopesAndFadeoutToTheNoteStart) {
  Sample sample = {};
  sample.volume = 48;
  sample.panning = 200;
  Channel channel = Scribbled();
  // Replaces the fill pattern with two known flags, because the flag check below compares the
  // exact set: these two plus the two that the reset adds.
  channel.updateFlags = UpdatePitch | UpdateTrigger;
  ResetChannel(channel, sample);

  EXPECT_EQ(channel.volume, 48);
  EXPECT_EQ(channel.panning, 200);
  EXPECT_EQ(channel.envelopeVolume, 64);
  EXPECT_EQ(channel.volumeEnvelopePoint, 0);
  EXPECT_EQ(channel.volumeEnvelopeTick, 0);
  EXPECT_EQ(channel.volumeEnvelopeStep, 0);
  EXPECT_EQ(channel.volumeEnvelopeDone, 0);
  EXPECT_EQ(channel.envelopePanning, 32);
  EXPECT_EQ(channel.panningEnvelopePoint, 0);
  EXPECT_EQ(channel.panningEnvelopeTick, 0);
  EXPECT_EQ(channel.panningEnvelopeStep, 0);
  EXPECT_EQ(channel.panningEnvelopeDone, 0);
  EXPECT_EQ(channel.keyOff, 0);
  EXPECT_EQ(channel.fadeoutVolume, 65536);
  EXPECT_EQ(channel.autoVibratoTicks, 0);
  EXPECT_EQ(channel.autoVibratoPosition, 0);
  EXPECT_EQ(channel.tremorCounter, 0);
  // the flags of this tick are kept; volume and panning are added
  EXPECT_EQ(channel.updateFlags, UpdatePitch | UpdateTrigger | UpdateVolume | UpdatePanning);

  // The envelope values wait for the first envelope step; pitch and memories are not a note's.
  const Channel untouched = Scribbled();
  EXPECT_EQ(channel.volumeEnvelopeValue, untouched.volumeEnvelopeValue);
  EXPECT_EQ(channel.panningEnvelopeValue, untouched.panningEnvelopeValue);
  EXPECT_EQ(channel.period, untouched.period);
  EXPECT_EQ(channel.voice, untouched.voice);
  EXPECT_EQ(channel.portaTarget, untouched.portaTarget);
  EXPECT_EQ(channel.volumeSlideMemory, untouched.volumeSlideMemory);
  EXPECT_EQ(channel.waveforms, untouched.waveforms);
}

TEST(ResetChannel, WaveformNibbleOfFourOrMoreKeepsItsPhase) {
  // The low nibble decides for vibrato and the high nibble for tremolo. In 0x3C the low nibble 12
  // keeps the vibrato phase, while the high nibble 3 lets the tremolo phase go to 0.
  struct Case {
    uint8_t waveforms;
    bool vibratoKept, tremoloKept;
  } cases[] = {
      {0x00, false, false}, {0x03, false, false}, {0x33, false, false},
      {0x04, true, false},  {0x07, true, false},  {0x40, false, true},
      {0x74, true, true},   {0x3C, true, false},  {0xF0, false, true},
  };
  Sample sample = {};
  for (const Case& c : cases) {
    Channel channel = {};
    channel.waveforms = c.waveforms;
    // Both phases are nonzero and different, so a reset, a kept value and a mix-up of the two all
    // look different.
    channel.vibratoPosition = -17;
    channel.tremoloPosition = 23;
    ResetChannel(channel, sample);
    EXPECT_EQ(channel.vibratoPosition, c.vibratoKept ? -17 : 0) << int(c.waveforms);
    EXPECT_EQ(channel.tremoloPosition, c.tremoloKept ? 23 : 0) << int(c.waveforms);
  }
}

}  // namespace
