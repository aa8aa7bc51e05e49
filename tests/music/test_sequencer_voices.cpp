// Note starts and the hand-over to the voices: partner slots, instrument and sample
// choice, key-off, fadeout, the side volumes, sample offset and note delay.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "music/effects.h"
#include "music/pitch.h"
#include "music/sequencer.h"
#include "support/song_builder.h"

namespace {

// Plays short songs tick by tick on the shared test player and compares channel and voice state
// with numbers worked out by hand. A test builds a ScopedSong, fills its cells, runs the ticks
// before the row in question and then checks after single SequencerTick calls. At six ticks per
// row, RunTicks of 6 stops just before the next row and 7 includes that row's first tick. The
// tests call no mixer, so where a played position or a finished sample matters, they write it into
// the voice themselves.
constexpr uint8_t NoteC4 = 49;

// Gets the expected step from SetVoiceStep on a blank voice, so the tests name a period and hold
// no step constants. The flags must match the song's frequency table.
Voice StepFor(int32_t period, uint16_t flags = LinearFrequencyTable) {
  Voice voice = {};
  SetVoiceStep(voice, period, 0, flags, DefaultOutputRate);
  return voice;
}

TEST(NoteStart, HandsPitchVolumeAndPanningToTheVoice) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, 0, 0};
  SequencerTick(TestPlayer());
  const Voice& voice = *TestPlayer().channels[0].voice;
  EXPECT_EQ(&voice, &TestPlayer().voices[0]);
  EXPECT_EQ(voice.sample, &s.FirstSample());
  EXPECT_EQ(voice.position, 0);
  EXPECT_EQ(voice.direction, VoiceForward);
  EXPECT_EQ(voice.volume, 127);  // 64 * 64 * 65536 * 64 * 255 / 2^35 = 127.5
  // The sides share the volume by panning: at panning 128, 127 * 127 / 255 on the left and 128 *
  // 127 / 255 on the right are both cut to 63, so they add up to 126, not 127.
  EXPECT_EQ(voice.targetLeft, 63);
  EXPECT_EQ(voice.targetRight, 63);
  EXPECT_EQ(voice.stepFraction, StepFor(4608).stepFraction);
  EXPECT_EQ(voice.stepInteger, 0);
}

// Channel n uses voices n and n + 32. A start that finds a sounding voice moves to the partner, so
// four rows on channel 3 give 3, 35, 3, 35, and the last one leaves voice 3 ramping down.
TEST(NoteStart, SuccessiveNotesAlternateBetweenTheTwoSlots) {
  ScopedSong s(4);
  for (int32_t row = 0; row < 4; ++row) s.Cell(row, 3) = {NoteC4, 1, 0, 0, 0};
  std::vector<Voice*> voices;
  for (int32_t row = 0; row < 4; ++row) {
    if (row == 1) TestPlayer().channels[3].voice->position = 500;  // as if the mixer had played on
    RunTicks(s.song, 6);
    voices.push_back(TestPlayer().channels[3].voice);
  }
  EXPECT_EQ(voices, (std::vector<Voice*>{&TestPlayer().voices[3], &TestPlayer().voices[35], &TestPlayer().voices[3], &TestPlayer().voices[35]}));
  EXPECT_EQ(TestPlayer().voices[35].slot, 35);
  const Voice& released = TestPlayer().voices[3];
  EXPECT_EQ(released.sample, &s.FirstSample()) << "the old slot keeps playing while it ramps down";
  EXPECT_EQ(released.volume, 0);
  EXPECT_EQ(released.targetLeft, 0);
  EXPECT_EQ(released.targetRight, 0);
  EXPECT_EQ(TestPlayer().voices[35].volume, 127);
}

TEST(NoteStart, HandOverCopiesTheSoundingVoice) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, 0, 0};
  s.Cell(1) = {NoteC4, 1, 0, 0, 0};
  RunTicks(s.song, 6);
  // The next tick starts row 1. Position and left level get values that a fresh start does not
  // have, which tells the released voice from the new one.
  TestPlayer().voices[0].position = 500;
  TestPlayer().voices[0].currentLeft = 63 * 256;
  SequencerTick(TestPlayer());
  EXPECT_EQ(TestPlayer().voices[0].position, 500);
  EXPECT_EQ(TestPlayer().voices[0].currentLeft, 63 * 256) << "the released voice ramps down from where it was";
  EXPECT_EQ(TestPlayer().voices[32].position, 0);
  EXPECT_EQ(TestPlayer().voices[32].currentLeft, 0) << "the new note ramps up from silence";
  EXPECT_EQ(TestPlayer().voices[32].rampFramesLeft, 0);
}

TEST(NoteStart, IdleVoiceIsReusedWithoutSwitching) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, 0, 0};
  s.Cell(1) = {NoteC4, 1, 0, 0, 0};
  RunTicks(s.song, 6);
  // A null sample marks the voice as idle. With nothing left to ramp down, the start stays in slot
  // 0 and does not move to slot 32.
  TestPlayer().voices[0].sample = nullptr;  // the mixer reached the end of a sample without a loop
  SequencerTick(TestPlayer());
  EXPECT_EQ(TestPlayer().channels[0].voice, &TestPlayer().voices[0]);
  EXPECT_EQ(TestPlayer().voices[0].sample, &s.FirstSample());
}

TEST(NoteStart, ZeroPeriodSumKeepsThePreviousStep) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, 0, 0};
  SequencerTick(TestPlayer());
  // The next tick is still inside row 0, so no note start sets the period again. A sum of 0 must
  // skip the step update, which leaves the step for 4608 from the first tick.
  TestPlayer().channels[0].period = 0;
  SequencerTick(TestPlayer());
  EXPECT_EQ(TestPlayer().channels[0].voice->stepFraction, StepFor(4608).stepFraction);
}

TEST(InstrumentChoice, NoteWithoutAnyInstrumentCellIsSilent) {
  ScopedSong s;
  // Instrument 0 means that the cell has no instrument number. The channel still finds the first
  // instrument's sample, but envelope volume and fadeout stay 0 without a number to set them up,
  // and as factors of the voice volume they make it 0.
  s.Cell(0) = {NoteC4, 0, 0, 0, 0};
  SequencerTick(TestPlayer());
  EXPECT_EQ(TestPlayer().channels[0].voice->sample, &s.FirstSample());
  EXPECT_EQ(TestPlayer().channels[0].voice->volume, 0);
  EXPECT_EQ(TestPlayer().channels[0].envelopeVolume, 0);
  EXPECT_EQ(TestPlayer().channels[0].fadeoutVolume, 0);
}

TEST(InstrumentChoice, MissingInstrumentsAndSamplesFallBackToTheEmptySample) {
  ScopedSong s;
  Instrument& second = AddInstrument(s.song, {SampleShape{}, SampleShape{}});
  // The map is indexed by note minus 1: entry 48 serves note 49, 50 serves 51 and 52 serves 53.
  // Entry 1 leads to the second sample, so the first case also shows that the map is consulted.
  second.noteSamples[48] = 1;
  second.noteSamples[50] = 16;  // a note map entry past the 16 slots
  second.noteSamples[52] = 5;   // a slot beyond the instrument's own samples
  struct Case {
    uint8_t note, instrument;
    bool empty;
  } cases[] = {{NoteC4, 2, false},
               {NoteC4 + 2, 2, true},
               {NoteC4 + 4, 2, true},
               {NoteC4, 3, true},
               {NoteC4, 128, true}};
  for (const Case& c : cases) {
    StartSong(s.song);
    s.Cell(0) = {c.note, c.instrument, 0, 0, 0};
    SequencerTick(TestPlayer());
    // The fallback is the player's own noSample and not a null pointer, which would mark the voice
    // as idle.
    const Sample* expected = c.empty ? &TestPlayer().noSample : s.song->instruments[1].samples[1];
    EXPECT_EQ(TestPlayer().channels[0].voice->sample, expected) << int(c.note) << " " << int(c.instrument);
  }
}

TEST(InstrumentChoice, NotesPastTheNoteRangeAreIgnored) {
  // Notes run from 1 to 96. 97 is the key-off in an XM file but not in the player's cells, where
  // KeyOffNote is another value, so here it must neither start nor release a note.
  for (uint8_t note : {uint8_t(97), uint8_t(120), uint8_t(254)}) {
    ScopedSong s;
    s.Cell(0) = {NoteC4, 1, 0, 0, 0};
    s.Cell(1) = {note, 1, 0, 0, 0};
    RunTicks(s.song, 6);
    TestPlayer().channels[0].volume = 10;
    SequencerTick(TestPlayer());
    EXPECT_EQ(TestPlayer().channels[0].noteIndex, 48) << int(note);
    EXPECT_EQ(TestPlayer().channels[0].voice, &TestPlayer().voices[0]) << "no note start";
    EXPECT_EQ(TestPlayer().channels[0].keyOff, 0);
    EXPECT_EQ(TestPlayer().channels[0].volume, 64) << "the instrument number still resets the channel";
  }
}

TEST(KeyOff, WithoutVolumeEnvelopeSilencesAtOnce) {
  for (const PatternCell release :
       {PatternCell{KeyOffNote, 0, 0, 0, 0}, PatternCell{0, 0, 0, EffectKeyOff, 0x00}}) {
    ScopedSong s;
    s.Cell(0) = {NoteC4, 1, 0, 0, 0};
    s.Cell(1) = release;
    // 0x40 in the volume column sets volume 0x40 - 0x10 = 48, so the silence in row 2 comes from
    // the envelope volume that the release left at 0, not from the channel volume.
    s.Cell(2) = {NoteC4, 0, 0x40, 0, 0};  // no instrument number: the release holds
    s.Cell(3) = {NoteC4, 1, 0, 0, 0};
    RunTicks(s.song, 7);
    EXPECT_EQ(TestPlayer().channels[0].keyOff, 1);
    EXPECT_EQ(TestPlayer().channels[0].envelopeVolume, 0);
    EXPECT_EQ(TestPlayer().channels[0].voice->volume, 0);
    EXPECT_EQ(TestPlayer().channels[0].voice->sample, &s.FirstSample()) << "the voice is not stopped, only silenced";
    RunTicks(s.song, 6);
    EXPECT_NE(TestPlayer().channels[0].voice, &TestPlayer().voices[0]) << "the note started";
    EXPECT_EQ(TestPlayer().channels[0].voice->volume, 0) << "and is not heard";
    RunTicks(s.song, 6);
    EXPECT_EQ(TestPlayer().channels[0].voice->volume, 127);
  }
}

// A release in row 1 of an instrument without a volume envelope: on which tick of the
// row keyOff is set, and from which tick on the voice is silent (-1: not in this row).
struct ReleaseCase {
  PatternCell release;
  PatternCell other;  // channel 1 of the same row
  int32_t speed;
  int32_t ticks;  // of the row
  // Both count from 0 within the row. They differ when a delay reaches past the row's end: keyOff
  // is then set on tick 0 while the voice sounds on through the row, written as 0, -1.
  int32_t releaseTick, silentTick;
};

// Plays row 0 to get a sounding note, records row 1 tick by tick and compares whole vectors, so a
// wrong row length fails as well as a wrong tick. The instrument must have no volume envelope,
// since the voice is expected at either 127 or 0.
void ExpectReleases(std::initializer_list<ReleaseCase> cases) {
  for (const ReleaseCase& c : cases) {
    ScopedSong s(2);
    TestPosition().speed = c.speed;
    s.Cell(0) = {NoteC4, 1, 0, 0, 0};
    s.Cell(1, 0) = c.release;
    s.Cell(1, 1) = c.other;
    RunTicks(s.song, c.speed);
    Voice* voice = TestPlayer().channels[0].voice;
    std::vector<int32_t> keyOff, heard, expectedKeyOff, expectedHeard;
    // The tick counter is already 0 when row 1 is due, so the condition is tested after the first
    // tick. The loop ends when the counter wraps; under a pattern delay it has to count on to 12
    // at speed 6 without passing 0 halfway.
    do {
      SequencerTick(TestPlayer());
      keyOff.push_back(TestPlayer().channels[0].keyOff);
      heard.push_back(TestPlayer().channels[0].voice->volume);
    } while (TestPosition().tick != 0);
    for (int32_t tick = 0; tick < c.ticks; ++tick) {
      expectedKeyOff.push_back(c.releaseTick >= 0 && tick >= c.releaseTick ? 1 : 0);
      expectedHeard.push_back(c.silentTick >= 0 && tick >= c.silentTick ? 0 : 127);
    }
    const std::string name = std::to_string(c.release.note) + " " + std::to_string(c.release.effect) + "/" +
                             std::to_string(c.release.effectParam) + " at speed " + std::to_string(c.speed);
    EXPECT_EQ(keyOff, expectedKeyOff) << name;
    EXPECT_EQ(heard, expectedHeard) << name;
    EXPECT_EQ(TestPlayer().channels[0].voice, voice) << name << ": the sample must not start again";
  }
}

// Kxx releases on tick xx of its row, not at all when the row is shorter; a later
// channel's speed or pattern delay counts towards the row's length.
TEST(KeyOff, EffectKReleasesOnTheTickItNames) {
  const PatternCell none = {};
  // E1 in the later channel makes a row of 6 * (1 + 1) = 12 ticks, so K08 is reached; F03 cuts the
  // row to 3 ticks, so K04 is not. The release therefore cannot be settled from the speed that
  // holds when the row begins.
  auto k = [](uint8_t param) { return PatternCell{0, 0, 0, EffectKeyOff, param}; };
  ExpectReleases({
      {k(0x00), none, 6, 6, 0, 0},
      {k(0x01), none, 6, 6, 1, 1},
      {k(0x03), none, 6, 6, 3, 3},
      {k(0x05), none, 6, 6, 5, 5},
      {k(0x06), none, 6, 6, -1, -1},
      {k(0x08), none, 6, 6, -1, -1},
      {k(0x08), none, 10, 10, 8, 8},
      {k(0xFF), none, 6, 6, -1, -1},
      {k(0x02), none, 1, 1, -1, -1},
      {k(0x08), {0, 0, 0, EffectExtended, 0xE1}, 6, 12, 8, 8},
      {k(0x04), {0, 0, 0, EffectSpeedOrBpm, 0x03}, 6, 3, -1, -1},
      {{KeyOffNote, 0, 0, EffectKeyOff, 0x03}, none, 6, 6, 0, 0},  // the note releases at once
  });
}

// A volume envelope held at 32 until the release, then falling to 0, and a fadeout.
void GiveSustainedEnvelope(Instrument& instrument) {
  instrument.volumeEnvelope[0] = {0, 64};
  instrument.volumeEnvelope[1] = {2, 32};
  instrument.volumeEnvelope[2] = {6, 0};
  instrument.volumePointCount = 3;
  instrument.volumeSustainPoint = 1;
  instrument.volumeEnvelopeFlags = EnvelopeOn | EnvelopeSustain;
  instrument.fadeout = 8192;
}

TEST(KeyOff, EffectKOnItsTickReleasesTheSustainAndStartsTheFadeout) {
  ScopedSong s;
  GiveSustainedEnvelope(s.song->instruments[0]);
  s.Cell(0) = {NoteC4, 1, 0, 0, 0};
  s.Cell(1) = {0, 0, 0, EffectKeyOff, 0x04};
  RunTicks(s.song, 6);
  std::vector<int32_t> envelope, fadeout;
  for (int tick = 0; tick < 6; ++tick) {
    SequencerTick(TestPlayer());
    envelope.push_back(TestPlayer().channels[0].envelopeVolume);
    fadeout.push_back(TestPlayer().channels[0].fadeoutVolume);
  }
  // Tick 4 still yields the sustain value and tick 5 is the first to fall, by 32 / (6 - 2) = 8.
  // The fadeout has no such lag: it is 65536 - 8192 = 57344 already on tick 4.
  EXPECT_EQ(envelope, (std::vector<int32_t>{32, 32, 32, 32, 32, 24}));
  EXPECT_EQ(fadeout, (std::vector<int32_t>{65536, 65536, 65536, 65536, 57344, 49152}));
}

TEST(KeyOff, WithVolumeEnvelopeReleasesTheSustainAndFadesOut) {
  ScopedSong s;
  GiveSustainedEnvelope(s.song->instruments[0]);
  s.Cell(0) = {NoteC4, 1, 0, 0, 0};
  s.Cell(2) = {KeyOffNote, 0, 0, 0, 0};
  RunTicks(s.song, 12);
  EXPECT_EQ(TestPlayer().channels[0].envelopeVolume, 32) << "held at the sustain point";
  EXPECT_EQ(TestPlayer().channels[0].fadeoutVolume, 65536) << "no fadeout before the key-off";
  std::vector<int32_t> envelope, fadeout;
  // Nine ticks reach three ticks into the row after the key-off. The fadeout goes on across the
  // row border, gets to 0 on the eighth tick and must stay there, not turn negative.
  for (int tick = 0; tick < 9; ++tick) {
    SequencerTick(TestPlayer());
    envelope.push_back(TestPlayer().channels[0].envelopeVolume);
    fadeout.push_back(TestPlayer().channels[0].fadeoutVolume);
  }
  EXPECT_EQ(envelope, (std::vector<int32_t>{32, 24, 16, 8, 0, 0, 0, 0, 0}));
  EXPECT_EQ(fadeout, (std::vector<int32_t>{57344, 49152, 40960, 32768, 24576, 16384, 8192, 0, 0}));
}

TEST(KeyOff, FadeoutLowersTheVoiceVolume) {
  ScopedSong s;
  // The level envelope is needed for the key-off to fade: without a volume envelope it would
  // silence the voice at once.
  s.song->instruments[0].volumeEnvelope[0] = {0, 64};
  s.song->instruments[0].volumeEnvelope[1] = {100, 64};
  s.song->instruments[0].volumePointCount = 2;
  s.song->instruments[0].volumeEnvelopeFlags = EnvelopeOn;
  s.song->instruments[0].fadeout = 16384;
  s.Cell(0) = {NoteC4, 1, 0, 0, 0};
  s.Cell(1) = {0, 0, 0, EffectKeyOff, 0};
  RunTicks(s.song, 6);
  std::vector<int32_t> volumes;
  for (int tick = 0; tick < 5; ++tick) {
    SequencerTick(TestPlayer());
    volumes.push_back(TestPlayer().channels[0].voice->volume);
  }
  EXPECT_EQ(volumes, (std::vector<int32_t>{95, 63, 31, 0, 0}));
}

// Expected sides at voice volume 127: left is (255 - panning) * 127 / 255 and right panning * 127
// / 255, rounded down. Panning 64 gives 191 * 127 / 255 = 95 and 64 * 127 / 255 = 31.
struct PanningCase {
  int32_t panning;
  int32_t left, right;
};

// Panning 0 is the left side and 255 the right, as XM files are written.
TEST(Panning, SidesFollowTheFilesStereoImage) {
  const PanningCase cases[] = {{128, 63, 63}, {255, 0, 127}, {0, 127, 0}, {64, 95, 31}};
  for (const PanningCase& c : cases) {
    SampleShape spec;
    spec.panning = c.panning;
    ScopedSong s(1, LinearFrequencyTable, 1, 64, spec);
    s.Cell(0) = {NoteC4, 1, 0, 0, 0};
    s.Cell(1) = {0, 0, 0, EffectSetVolume, 0x20};  // a volume change alone keeps the panning
    SequencerTick(TestPlayer());
    EXPECT_EQ(TestPlayer().channels[0].voice->targetLeft, c.left) << c.panning;
    EXPECT_EQ(TestPlayer().channels[0].voice->targetRight, c.right) << c.panning;
    RunTicks(s.song, 6);
    // Volume 0x20 halves 127.5 to 63.75, cut to 63. The sides are split from that whole number:
    // panning 128 gives 127 * 63 / 255 = 31 on the left.
    EXPECT_EQ(TestPlayer().channels[0].voice->volume, 63);
    EXPECT_EQ(TestPlayer().channels[0].voice->targetLeft, (255 - c.panning) * 63 / 255) << c.panning;
    EXPECT_EQ(TestPlayer().channels[0].voice->targetRight, c.panning * 63 / 255) << c.panning;
  }
}

TEST(Panning, EnvelopeSwingsAroundTheChannelPanning) {
  // Envelope value 32 leaves the panning where it is, while 0 and 64 push it fully to one side. 48
  // goes half of the way from the centre to the right, to about 192: 192 * 127 / 255 = 95 on the
  // right and 63 * 127 / 255 = 31 on the left.
  const struct {
    uint16_t envelope;
    int32_t left, right;
  } cases[] = {{64, 0, 127}, {0, 127, 0}, {32, 63, 63}, {48, 31, 95}};
  for (const auto& c : cases) {
    ScopedSong s;
    Instrument& instrument = s.song->instruments[0];
    instrument.panningEnvelope[0] = {0, c.envelope};
    instrument.panningEnvelope[1] = {10, c.envelope};
    instrument.panningPointCount = 2;
    instrument.panningEnvelopeFlags = EnvelopeOn;
    s.Cell(0) = {NoteC4, 1, 0, 0, 0};
    SequencerTick(TestPlayer());
    EXPECT_EQ(TestPlayer().channels[0].voice->targetLeft, c.left) << c.envelope;
    EXPECT_EQ(TestPlayer().channels[0].voice->targetRight, c.right) << c.envelope;
  }
}

TEST(SampleOffset, StartsTheNoteLaterInTheSample) {
  SampleShape spec;
  // The parameter counts in steps of 256 frames, 0x10 * 256 = 4096, so the sample has to be longer
  // than that for the offset to fall inside it.
  spec.length = 10000;
  ScopedSong s(1, LinearFrequencyTable, 1, 64, spec);
  s.Cell(0) = {NoteC4, 1, 0, EffectSampleOffset, 0x10};
  s.Cell(1) = {NoteC4, 1, 0, EffectSampleOffset, 0x00};  // the memory repeats the offset
  SequencerTick(TestPlayer());
  EXPECT_EQ(TestPlayer().channels[0].voice->position, 4096);
  EXPECT_EQ(TestPlayer().channels[0].voice->startOffset, 0u);
  RunTicks(s.song, 6);
  EXPECT_EQ(TestPlayer().channels[0].voice->position, 4096);
}

TEST(SampleOffset, OnlyANoteStartedInTheSameRowTakesIt) {
  SampleShape spec;
  spec.length = 10000;
  ScopedSong s(1, LinearFrequencyTable, 1, 64, spec);
  s.Cell(0) = {NoteC4, 1, 0, 0, 0};
  s.Cell(1) = {0, 0, 0, EffectSampleOffset, 0x08};              // no note: only remembered
  s.Cell(2) = {NoteC4 + 2, 0, 0xF0, EffectSampleOffset, 0x10};  // held back by the portamento
  s.Cell(3) = {NoteC4, 1, 0, 0, 0};                             // an unrelated note: from frame 0
  s.Cell(4) = {NoteC4, 1, 0, EffectSampleOffset, 0x00};         // the memory holds 0x10
  // Eighteen ticks play rows 0 to 2. Had row 2's offset stayed in the voice, the plain note in row
  // 3 would begin at 4096 and not at 0. Row 4 then shows that the memory did take 0x10 in row 2:
  // the older 0x08 would give 2048.
  RunTicks(s.song, 18);
  EXPECT_EQ(TestPlayer().channels[0].voice->startOffset, 0u) << "nothing waits in the voice";
  SequencerTick(TestPlayer());
  EXPECT_EQ(TestPlayer().channels[0].voice->position, 0);
  RunTicks(s.song, 6);
  EXPECT_EQ(TestPlayer().channels[0].voice->position, 4096);
}

TEST(SampleOffset, PastTheLoopEndRewindsThePlayingSampleWithoutANoteStart) {
  SampleShape spec;
  // The offset of 1024 lies inside these 2000 frames but past the loop end at 1000, so it is the
  // loop end that bounds it here.
  spec.length = 2000;
  spec.loopMode = LoopForward;
  spec.loopStart = 200;
  spec.loopLength = 800;  // loop end 1000
  ScopedSong s(1, LinearFrequencyTable, 1, 64, spec);
  s.Cell(0) = {NoteC4, 1, 0, 0, 0};
  s.Cell(1) = {NoteC4, 1, 0, EffectSampleOffset, 0x04};  // 1024
  RunTicks(s.song, 6);
  Voice* voice = TestPlayer().channels[0].voice;
  voice->position = 700;
  voice->positionFraction = 123;
  voice->direction = VoiceBackward;  // as a ping-pong voice on its way back
  SequencerTick(TestPlayer());
  EXPECT_EQ(TestPlayer().channels[0].voice, voice) << "no note start";
  EXPECT_EQ(voice->direction, VoiceForward);
  EXPECT_EQ(voice->position, 0);
  EXPECT_EQ(voice->positionFraction, 0u);
  EXPECT_EQ(voice->startOffset, 0u);
}

TEST(NoteDelay, StartsTheNoteOnItsTickAndKeepsTheOldOneUntilThen) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, 0, 0};
  s.Cell(1) = {NoteC4 + 2, 1, 0x20, EffectExtended, 0xD3};
  RunTicks(s.song, 6);
  TestPlayer().channels[0].volume = 50;
  for (int tick = 0; tick < 3; ++tick) {
    SequencerTick(TestPlayer());
    EXPECT_EQ(TestPlayer().channels[0].voice, &TestPlayer().voices[0]) << tick;
    EXPECT_EQ(TestPlayer().channels[0].period, 4608) << tick;
    EXPECT_EQ(TestPlayer().channels[0].volume, 50) << tick;
    EXPECT_EQ(TestPlayer().voices[0].stepFraction, StepFor(4608).stepFraction) << tick;
  }
  // This is tick 3, the fourth of the row. A semitone is 64 period units, so two of them give 4608
  // - 128 = 4480. Column 0x20 sets volume 16, a quarter of 64, and 127.5 / 4 = 31.875 is cut to
  // 31.
  SequencerTick(TestPlayer());
  EXPECT_EQ(TestPlayer().channels[0].voice, &TestPlayer().voices[32]);
  EXPECT_EQ(TestPlayer().channels[0].period, 4480);
  EXPECT_EQ(TestPlayer().channels[0].volume, 16) << "the volume column applies at the delayed start";
  EXPECT_EQ(TestPlayer().voices[32].stepFraction, StepFor(4480).stepFraction);
  EXPECT_EQ(TestPlayer().voices[32].volume, 31);
}

// What the channel hands its voice on each tick of a few rows.
std::vector<std::vector<int64_t>> TraceVoice(Song*, int32_t ticks) {
  std::vector<std::vector<int64_t>> trace;
  for (int32_t tick = 0; tick < ticks; ++tick) {
    SequencerTick(TestPlayer());
    const Channel& channel = TestPlayer().channels[0];
    // The pointer is read again after each tick, since a note start may move the channel to its
    // partner voice. The slot number in the trace records that move, so a start on another tick
    // makes two traces differ.
    const Voice& voice = *channel.voice;
    trace.push_back({voice.slot, voice.position, voice.volume, voice.panning, voice.stepFraction,
                     channel.envelopeVolume, channel.fadeoutVolume});
  }
  return trace;
}

// A volume envelope that falls over 8 ticks, and a fadeout.
void GiveFallingEnvelope(Instrument& instrument) {
  instrument.volumeEnvelope[0] = {0, 64};
  instrument.volumeEnvelope[1] = {8, 16};
  instrument.volumePointCount = 2;
  instrument.volumeEnvelopeFlags = EnvelopeOn;
  instrument.fadeout = 4096;
}

TEST(NoteDelay, DelayOfZeroPlaysTheRowAsWithoutIt) {
  const PatternCell rows[][2] = {
      {{NoteC4 + 2, 1, 0x20, 0, 0}, {NoteC4 + 2, 1, 0x20, EffectExtended, 0xD0}},
      {{NoteC4 + 2, 0, 0xC4, 0, 0}, {NoteC4 + 2, 0, 0xC4, EffectExtended, 0xD0}},
      {{KeyOffNote, 0, 0x30, 0, 0}, {KeyOffNote, 0, 0x30, EffectExtended, 0xD0}},
  };
  for (const auto& row : rows) {
    std::vector<std::vector<int64_t>> traces[2];
    for (int form = 0; form < 2; ++form) {
      // A new song for each form gives both runs the same starting state, so the D0 in row 1 is
      // all that differs. The trace covers that row and the next, where a late effect would show.
      ScopedSong s;
      GiveFallingEnvelope(s.song->instruments[0]);
      s.Cell(0) = {NoteC4, 1, 0, 0, 0};
      s.Cell(1) = row[form];
      RunTicks(s.song, 6);
      traces[form] = TraceVoice(s.song, 12);
    }
    EXPECT_EQ(traces[1], traces[0]) << int(row[0].note) << " " << std::hex << int(row[0].volumeColumn);
  }
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, 0, 0};
  s.Cell(1) = {NoteC4 + 2, 1, 0x20, EffectExtended, 0xD0};
  RunTicks(s.song, 7);
  EXPECT_EQ(TestPlayer().channels[0].voice, &TestPlayer().voices[32]) << "the note starts on the row start";
  EXPECT_EQ(TestPlayer().channels[0].period, 4480);
  EXPECT_EQ(TestPlayer().channels[0].volume, 16);
}

// A key-off with a note delay within the row releases the playing note on that tick and
// starts nothing. A delay at or past the row's end keeps the delay's rule: released on
// the row start, but the row's changes reach the voice only with the next row.
TEST(NoteDelay, DelayedKeyOffReleasesOnItsTickWithoutRestarting) {
  const PatternCell none = {};
  auto off = [](uint8_t param) { return PatternCell{KeyOffNote, 0, 0, EffectExtended, param}; };
  ExpectReleases({
      {off(0xD1), none, 6, 6, 1, 1},
      {off(0xD3), none, 6, 6, 3, 3},
      {off(0xD5), none, 6, 6, 5, 5},
      {off(0xD0), none, 6, 6, 0, 0},
      {off(0xD6), none, 6, 6, 0, -1},
      {off(0xDF), none, 6, 6, 0, -1},
      {off(0xD4), {0, 0, 0, EffectSpeedOrBpm, 0x02}, 6, 2, 0, -1},  // a later channel shortens the row
      {off(0xD8), {0, 0, 0, EffectExtended, 0xE1}, 6, 12, 8, 8},    // or lengthens it
  });
}

TEST(NoteDelay, DelayedKeyOffStartsTheFadeoutOnItsTick) {
  ScopedSong s;
  Instrument& instrument = s.song->instruments[0];
  instrument.volumeEnvelope[0] = {0, 64};
  instrument.volumeEnvelope[1] = {100, 64};
  instrument.volumePointCount = 2;
  instrument.volumeEnvelopeFlags = EnvelopeOn;  // level: the fadeout alone moves the volume
  instrument.fadeout = 4096;
  s.Cell(0) = {NoteC4, 1, 0, 0, 0};
  s.Cell(1) = {KeyOffNote, 0, 0x20, EffectExtended, 0xD2};
  RunTicks(s.song, 6);
  Voice* voice = TestPlayer().channels[0].voice;
  std::vector<int32_t> fadeout, heard;
  for (int tick = 0; tick < 7; ++tick) {
    SequencerTick(TestPlayer());
    fadeout.push_back(TestPlayer().channels[0].fadeoutVolume);
    heard.push_back(TestPlayer().channels[0].voice->volume);
  }
  // Two ticks at 65536, then 4096 less on each. Volume 16 gives 31.875 before the fadeout, so tick
  // 2 is heard at 31.875 * 61440 / 65536 = 29.9, cut to 29.
  EXPECT_EQ(fadeout, (std::vector<int32_t>{65536, 65536, 61440, 57344, 53248, 49152, 45056}));
  // Until tick 2 the old note sounds as it was; from then on at volume 16 (the volume
  // column, taken on the delayed tick) and fading out on every tick.
  EXPECT_EQ(heard, (std::vector<int32_t>{127, 127, 29, 27, 25, 23, 21}));
  EXPECT_EQ(TestPlayer().channels[0].voice, voice) << "the playing note is not restarted";
}

}  // namespace
