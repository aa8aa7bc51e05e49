// Pitch effects and the periodic effects: arpeggio, portamento, vibrato, tremolo
// and tremor, through the sequencer on small songs and on a channel alone.
#include <gtest/gtest.h>

#include <vector>

#include "music/effects.h"
#include "music/oscillators.h"
#include "music/pitch.h"
#include "music/sequencer.h"
#include "support/song_builder.h"

namespace {

// Checks the offsets, periods and volumes these effects leave after exact numbers of ticks.
// Sequencer tests write cells into a ScopedSong, advance the shared TestPlayer() and read its
// first channel or that channel's voice; the waveform tables call VibratoOffset, AdvanceVibrato or
// Tremolo directly. A row here lasts six ticks: tick 0 is the row start and the normal portamentos
// move on the five after it. Successive runs continue where the last one stopped, so the order of
// runs and checks is part of each test.
constexpr uint8_t NoteC4 = 49;  // note index 48: linear period 4608, Amiga period 1712

// Plays one row and returns the channel's period offset for each of its ticks. The base period is
// not included, so an effect that changes the period itself does not show up here.
std::vector<int32_t> PeriodOffsetsOfRow(Song* song) {
  return CollectOverRow(song, [] { return TestPlayer().channels[0].periodOffset; });
}

// The ticks cycle through no raise, the high nibble and the low nibble. A semitone is 64 units in
// the linear table, so 0x37 gives 3 * 64 = 192 and 7 * 64 = 448.
TEST(EffectArpeggio, RaisesByTheNibblesInTheLinearTable) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, EffectArpeggio, 0x37};
  EXPECT_EQ(PeriodOffsetsOfRow(s.song), (std::vector<int32_t>{0, 192, 448, 0, 192, 448}));
}

// Amiga periods are not evenly spaced, so each offset is the raised note's period less the
// sounding one: three semitones above 1712 is 1439, and 1439 - 1712 = -273. The base period must
// stay 1712, since the arpeggio acts through the offset alone.
TEST(EffectArpeggio, RaisesByAmigaPeriodDifferences) {
  ScopedSong s(1, 0);
  s.Cell(0) = {NoteC4, 1, 0, EffectArpeggio, 0x37};
  EXPECT_EQ(PeriodOffsetsOfRow(s.song), (std::vector<int32_t>{0, -273, -570, 0, -273, -570}));
  EXPECT_EQ(TestPlayer().channels[0].period, 1712);
}

// Arpeggio is effect number 0, so a zero parameter is the same as an empty effect column and must
// not move the pitch.
TEST(EffectArpeggio, ZeroParameterDoesNothing) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, EffectArpeggio, 0};
  EXPECT_EQ(PeriodOffsetsOfRow(s.song), (std::vector<int32_t>(6, 0)));
}

TEST(EffectPortamento, SlidesByFourTimesTheParameterOnLaterTicks) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, EffectPortaUp, 0x02};
  s.Cell(1) = {0, 0, 0, EffectPortaUp, 0x00};  // repeats the last parameter
  s.Cell(2) = {0, 0, 0, EffectPortaDown, 0x10};
  // Tick 0 does not slide, so a row makes five steps. Parameter 2 gives steps of 4 * 2 = 8, and
  // 0x10 gives steps of 64 the other way.
  RunTicks(s.song, 6);
  EXPECT_EQ(TestPlayer().channels[0].period, 4608 - 5 * 8);
  RunTicks(s.song, 6);
  EXPECT_EQ(TestPlayer().channels[0].period, 4608 - 10 * 8);
  RunTicks(s.song, 6);
  EXPECT_EQ(TestPlayer().channels[0].period, 4608 - 10 * 8 + 5 * 64);
}

TEST(EffectPortamento, UpStopsAtPeriod56) {
  ScopedSong s(1, 0);
  // One step of 4 * 255 = 1020 would take 113 far below zero, so the limit has to catch the very
  // first slide.
  s.Cell(0) = {96, 1, 0, EffectPortaUp, 0xFF};  // Amiga period 113
  RunTicks(s.song, 6);
  EXPECT_EQ(TestPlayer().channels[0].period, LowestPortaUpPeriod);
}

// The high nibble picks the direction, 1 up and 2 down; 3 is neither and changes nothing. The fine
// form multiplies its amount by 4 (3 * 4 = 12), the extra fine form uses it as it is. Twelve ticks
// cover two rows but only two changes are expected, which shows that the later ticks add nothing.
TEST(EffectPortamento, FineAndExtraFineActOnceAtTheRowStart) {
  struct Case {
    uint8_t effect, param;
    int32_t change;
  } cases[] = {
      {EffectExtended, 0x13, -12},     {EffectExtended, 0x23, 12},      {EffectExtraFinePorta, 0x13, -3},
      {EffectExtraFinePorta, 0x23, 3}, {EffectExtraFinePorta, 0x33, 0},
  };
  for (const Case& c : cases) {
    ScopedSong s;
    s.Cell(0) = {NoteC4, 1, 0, c.effect, c.param};
    s.Cell(1) = {0, 0, 0, c.effect, uint8_t(c.param & 0xF0)};  // nibble 0 repeats the amount
    RunTicks(s.song, 12);
    EXPECT_EQ(TestPlayer().channels[0].period, 4608 + 2 * c.change) << int(c.effect) << " " << int(c.param);
  }
}

TEST(EffectTonePortamento, SlidesToTheNoteWithoutTakingIt) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, 0, 0};
  s.Cell(1) = {NoteC4 + 2, 1, 0x20, EffectTonePorta, 0x10};  // to D-4, 64 a tick, volume 16
  RunTicks(s.song, 6);
  Voice* voice = TestPlayer().channels[0].voice;
  // 40 is neither the sample's volume nor the column's 16, so the check below proves that the row
  // start wrote the volume.
  TestPlayer().channels[0].volume = 40;
  SequencerTick(TestPlayer());  // the row start of the portamento
  // A reference rather than a copy, so the checks after the later runs see the channel as it is
  // then.
  const Channel& channel = TestPlayer().channels[0];
  EXPECT_EQ(channel.voice, voice) << "the sample must not restart";
  EXPECT_EQ(channel.noteIndex, 48);
  EXPECT_EQ(channel.period, 4608);
  EXPECT_EQ(channel.portaTarget, 4608 - 128);
  EXPECT_EQ(channel.volume, 16) << "the instrument still resets, then the volume column applies";
  // C-4 and D-4 are 128 apart and a step is 0x10 * 4 = 64. This tick goes half the way, the next
  // one arrives, and the three after that must not overshoot.
  RunTicks(s.song, 1);
  EXPECT_EQ(channel.period, 4608 - 64);
  RunTicks(s.song, 4);
  EXPECT_EQ(channel.period, 4608 - 128) << "stops at the target";
}

TEST(EffectTonePortamento, VolumeColumnFormHoldsTheNoteBackAndSlides) {
  ScopedSong s;
  // Instrument 2 has to exist, or the unchanged instrument index at the end could come from a
  // missing instrument instead of from the column portamento.
  AddInstrument(s.song);
  s.Cell(0) = {NoteC4, 1, 0, 0, 0};
  s.Cell(1) = {NoteC4 + 2, 2, 0xF1, 0, 0};  // to D-4 at 16 * 4 a tick; instrument 2 not taken
  s.Cell(2) = {NoteC4, 0, 0xF0, 0, 0};      // back to C-4 at the same speed
  RunTicks(s.song, 6);
  Voice* voice = TestPlayer().channels[0].voice;
  std::vector<int32_t> periods;
  for (int tick = 0; tick < 12; ++tick) {
    SequencerTick(TestPlayer());
    periods.push_back(TestPlayer().channels[0].period);
    EXPECT_EQ(TestPlayer().channels[0].voice, voice) << "the sample must not restart, tick " << tick;
  }
  // Each row start holds the period, then two steps of 64 cover the 128 and the remaining ticks
  // rest on the target. The second row takes the same path back.
  EXPECT_EQ(periods, (std::vector<int32_t>{4608, 4544, 4480, 4480, 4480, 4480,  //
                                           4480, 4544, 4608, 4608, 4608, 4608}));
  EXPECT_EQ(TestPlayer().channels[0].noteIndex, 48);
  EXPECT_EQ(TestPlayer().channels[0].instrumentIndex, 0);
  EXPECT_EQ(TestPlayer().channels[0].portaSpeed, 16) << "0xF0 repeats the speed shared with 3xx";
}

// The low nibble x becomes a finetune of (x - 8) * 16: 0 gives -128, 8 gives 0 and 15 gives 112.
// Both period tables are tried, since the same finetune moves the period differently in each.
TEST(EffectSetFinetune, TunesTheNoteOfItsCellOnly) {
  struct Case {
    uint8_t param;
    int32_t finetune;
  } cases[] = {{0x50, -128}, {0x54, -64}, {0x58, 0}, {0x59, 16}, {0x5F, 112}};
  for (uint16_t flags : {LinearFrequencyTable, uint16_t(0)}) {
    for (const Case& c : cases) {
      ScopedSong s(2, flags);
      s.Cell(0, 0) = {NoteC4, 1, 0, EffectExtended, c.param};
      s.Cell(0, 1) = {NoteC4, 1, 0, 0, 0};             // the same sample on another channel
      s.Cell(1, 0) = {0, 0, 0, EffectExtended, 0x5F};  // no note: nothing
      s.Cell(2, 0) = {NoteC4, 1, 0, 0, 0};             // a new note: the sample's finetune again
      const int32_t untuned = NotePeriod(48, 0, flags);
      SequencerTick(TestPlayer());
      EXPECT_EQ(TestPlayer().channels[0].period, NotePeriod(48, int8_t(c.finetune), flags))
          << std::hex << int(c.param);
      EXPECT_EQ(TestPlayer().channels[1].period, untuned);
      EXPECT_EQ(s.FirstSample().finetune, 0) << "the sample is shared and never retuned";
      RunTicks(s.song, 6);
      EXPECT_EQ(TestPlayer().channels[0].period, NotePeriod(48, int8_t(c.finetune), flags));
      RunTicks(s.song, 6);
      EXPECT_EQ(TestPlayer().channels[0].period, untuned);
    }
  }
  // The loop takes its expected periods from NotePeriod itself, so these two lines tie that
  // function to fixed numbers: a finetune step is half a linear period unit, -128 adding 64 and
  // 112 taking off 56.
  EXPECT_EQ(NotePeriod(48, -128, LinearFrequencyTable), 4608 + 64);
  EXPECT_EQ(NotePeriod(48, 112, LinearFrequencyTable), 4608 - 56);
}

// With no such instrument the voice points at the player's own noSample. A finetune written there
// would outlast the note, so it must still be 0 after the row.
TEST(EffectSetFinetune, LeavesTheEmptySampleAlone) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 9, 0, EffectExtended, 0x5F};  // no instrument 9: the empty sample
  RunTicks(s.song, 6);
  EXPECT_EQ(TestPlayer().channels[0].voice->sample, &TestPlayer().noSample);
  EXPECT_EQ(TestPlayer().noSample.finetune, 0);
}

TEST(EffectSetFinetune, StaysWithTheNoteForArpeggioAndPortamento) {
  ScopedSong s(1, 0);  // the Amiga table, where the finetune moves every interval
  s.Cell(0) = {NoteC4, 1, 0, EffectExtended, 0x5C};  // finetune 64
  s.Cell(1) = {0, 0, 0, EffectArpeggio, 0xC0};
  s.Cell(2) = {NoteC4 + 2, 0, 0, EffectTonePorta, 0x01};
  RunTicks(s.song, 6 + 2);  // tick 1 of the arpeggio: up 12 semitones
  EXPECT_EQ(TestPlayer().channels[0].periodOffset, AmigaPeriod(60, 64) - AmigaPeriod(48, 64));
  // Four ticks finish the arpeggio row and the fifth is the row start that sets the portamento
  // target. That cell names no instrument, and the target still has to carry the finetune of 64.
  RunTicks(s.song, 5);
  EXPECT_EQ(TestPlayer().channels[0].portaTarget, AmigaPeriod(50, 64));
  // Guards the check above: if the finetune made no difference at this note, a matching target
  // would prove nothing.
  EXPECT_NE(AmigaPeriod(50, 64), AmigaPeriod(50, 0));
}

// Glissando is not played: a slide after E31 still moves by whole portamento steps.
TEST(EffectGlissando, TonePortamentoStaysSmooth) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, EffectExtended, 0x31};
  s.Cell(1) = {NoteC4 + 4, 0, 0, EffectTonePorta, 0x05};
  // Eight ticks are the first row plus ticks 0 and 1 of the second, so exactly one step of 5 * 4 =
  // 20 has been made, less than a third of a semitone's 64.
  RunTicks(s.song, 8);
  EXPECT_EQ(TestPlayer().channels[0].period, 4608 - 20) << "a glissando would have rounded to a semitone";
}

// Lxx moves the volume envelope alone; the panning envelope goes on from where it was.
TEST(EffectEnvelopePosition, MovesTheVolumeEnvelopeOnly) {
  // The channel is copied out of each pass, because the next pass starts over with a song of its
  // own. Form 0, without the effect, is the reference for the panning envelope.
  Channel after[2];
  for (int form = 0; form < 2; ++form) {
    ScopedSong s;
    Instrument& instrument = s.song->instruments[0];
    instrument.volumeEnvelope[0] = {0, 0};
    instrument.volumeEnvelope[1] = {10, 60};
    instrument.volumePointCount = 2;
    instrument.volumeEnvelopeFlags = EnvelopeOn;
    instrument.panningEnvelope[0] = {0, 0};
    instrument.panningEnvelope[1] = {20, 64};
    instrument.panningPointCount = 2;
    instrument.panningEnvelopeFlags = EnvelopeOn;
    s.Cell(0) = {NoteC4, 1, 0, 0, 0};
    if (form == 1) s.Cell(1) = {0, 0, 0, EffectEnvelopePosition, 0x05};
    RunTicks(s.song, 7);
    after[form] = TestPlayer().channels[0];
  }
  // The envelope tick counts every sequencer tick, hence 7 without the effect. L05 on the seventh
  // tick sets it to 5, halfway along the line from (0, 0) to (10, 60), so the envelope volume is
  // 30.
  EXPECT_EQ(after[0].volumeEnvelopeTick, 7);
  EXPECT_EQ(after[1].volumeEnvelopeTick, 5);
  EXPECT_EQ(after[1].envelopeVolume, 30);
  EXPECT_EQ(after[1].panningEnvelopeTick, after[0].panningEnvelopeTick);
  EXPECT_EQ(after[1].envelopePanning, after[0].envelopePanning);
}

// The size of the offset is (depth * a) >> 5 with the low two bits cleared, where a is the
// waveform's value at that phase. The offset is negative for a positive phase and positive for a
// negative one. Ramp, depth 15, phase 8: 15 * 64 = 960, shifted to 30, cleared to 28, so -28.
struct VibratoCase {
  uint8_t waveform, depth;
  int8_t phase;
  int32_t offset;
};

TEST(EffectVibrato, OffsetByWaveformDepthAndPhase) {
  const VibratoCase cases[] = {
      {0, 15, 16, -116},  // sine peak: (15 * 255) >> 5 = 119, low bits cleared
      {0, 15, -16, 116}, {0, 15, 0, 0}, {1, 15, 8, -28},  // ramp: a = 64
      {1, 15, -32, 116},                                  // ramp: a = 255
      {1, 8, -1, 0},                                      // ramp: a = 7, (8 * 7) >> 5 = 1, cleared to 0
      {2, 8, -5, 60},                                     // square
      {3, 8, 5, -60},
  };
  for (const VibratoCase& c : cases) {
    Channel channel = {};
    channel.waveforms = c.waveform;
    channel.vibratoDepth = c.depth;
    channel.vibratoPosition = c.phase;
    VibratoOffset(channel);
    EXPECT_EQ(channel.periodOffset, c.offset) << int(c.waveform) << " " << int(c.phase);
    EXPECT_EQ(channel.vibratoPosition, c.phase) << "the offset does not move the phase";
  }
}

TEST(EffectVibrato, RowStartAppliesWithoutAdvancingAndLaterTicksAdvance) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, EffectVibrato, 0x4F};
  std::vector<int32_t> offsets = PeriodOffsetsOfRow(s.song);
  // Phases 0, 0, 4, 8, 12, 16 on ticks 0..5; the tick applies its phase, then moves it.
  EXPECT_EQ(offsets.front(), 0);
  // Tick 1 still finds phase 0, because the row start used the phase without moving it.
  EXPECT_EQ(offsets[1], 0);
  EXPECT_EQ(offsets.back(), -116);
  EXPECT_EQ(TestPlayer().channels[0].vibratoPosition, 20);
  // Works out the step for the same period and offset on a separate voice, to show that the
  // vibrato reaches the sounding voice and not just the channel's field.
  Voice expected = {};
  SetVoiceStep(expected, 4608, -116, LinearFrequencyTable, DefaultOutputRate);
  EXPECT_EQ(TestPlayer().channels[0].voice->stepFraction, expected.stepFraction);
}

TEST(EffectVibrato, PhaseWrapsWithinSixtyFourSteps) {
  Channel channel = {};
  channel.vibratoPosition = 30;
  channel.vibratoSpeed = 4;
  AdvanceVibrato(channel);
  // 30 + 4 = 34 runs past the positive half of the cycle and comes out 64 lower, at -30, where the
  // waveform changes sign.
  EXPECT_EQ(channel.vibratoPosition, -30);
}

// The size is (depth * a) >> 6, with no bits cleared and the sign following the phase, the reverse
// of vibrato. The volume is an input because volume plus offset has to stay within 0 to 64. Ramp
// at phase -4: (-4 & 31) * 8 = 224, 255 - 224 = 31, and (8 * 31) >> 6 = 3, so -3.
struct TremoloCase {
  uint8_t waveform, depth;
  int8_t phase;
  int32_t volume;
  int32_t offset;
};

TEST(EffectTremolo, OffsetByWaveformDepthAndPhaseWithinTheVolumeRange) {
  const TremoloCase cases[] = {
      {0, 8, 16, 32, 31},                      // sine peak: (8 * 255) >> 6
      {0, 15, 16, 32, 32},                     // 59 would pass 64: limited to 64 - volume
      {0, 8, -16, 20, -20},                    // would pass 0: limited to -volume
      {0, 8, -16, 40, -31}, {1, 8, 4, 32, 4},  // ramp: (4 & 31) * 8 = 32
      {1, 8, -4, 32, -3},                      // ramp, negative phase: 255 - 224
      {2, 4, 9, 32, 15},                       // square
      {3, 8, 16, 32, 31},                      // 3 is sine for tremolo
  };
  for (const TremoloCase& c : cases) {
    Channel channel = {};
    channel.waveforms = uint8_t(c.waveform << 4);
    channel.tremoloDepth = c.depth;
    channel.tremoloPosition = c.phase;
    channel.volume = c.volume;
    Tremolo(channel);
    EXPECT_EQ(channel.volumeOffset, c.offset) << int(c.waveform) << " " << int(c.phase);
    EXPECT_TRUE(channel.updateFlags & UpdateVolume);
  }
}

TEST(EffectTremolo, LastOffsetStaysInTheVolumeWhenTheTremoloEnds) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0x30, EffectTremolo, 0x48};  // volume 32, phase 16 on the last tick
  s.Cell(1) = {0, 0, 0, 0, 0};
  RunTicks(s.song, 6);
  // Copied before the next tick, since that row start adds the offset to the volume and clears it:
  // 32 becomes 63 and stays there.
  const int32_t offset = TestPlayer().channels[0].volumeOffset;
  EXPECT_EQ(offset, 31);
  SequencerTick(TestPlayer());
  EXPECT_EQ(TestPlayer().channels[0].volume, 32 + offset);
  EXPECT_EQ(TestPlayer().channels[0].volumeOffset, 0);
}

TEST(EffectTremor, SoundsThreeTicksAndRestsTwoAcrossRows) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, EffectTremor, 0x21};
  s.Cell(1) = {0, 0, 0, EffectTremor, 0x00};  // keeps the on and off times and the counter
  std::vector<int32_t> volumes;
  for (int tick = 0; tick < 12; ++tick) {
    SequencerTick(TestPlayer());
    volumes.push_back(TestPlayer().channels[0].voice->volume);
  }
  // Each nibble counts one tick more than it says: 2 gives three sounding ticks and 1 gives two
  // silent ones. The second row begins at the seventh value, in the middle of a sounding run, so a
  // counter restarted at the row would shift the pattern.
  EXPECT_EQ(volumes, (std::vector<int32_t>{127, 127, 127, 0, 0, 127, 127, 127, 0, 0, 127, 127}));
}

}  // namespace
