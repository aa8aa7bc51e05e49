// The tracker's rules (FastTracker 2's way of playing), each behaviour as a small song
// checked tick by tick against numbers worked out by hand from the song. Each song is
// built as records, written as XM bytes and played as the loader reads them back, so
// the behaviours are those of files; test_song_xm.cpp checks that the bytes keep
// every field these songs set.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "music/effects.h"
#include "music/pass.h"
#include "music/player.h"
#include "music/sequencer.h"
#include "support/song_builder.h"
#include "support/song_xm.h"

namespace {

// Notes as cells store them (1 = C-0) and their linear periods with finetune 0.
constexpr uint8_t NoteC2 = 25;  // 6144
// Linear periods fall by 64 a semitone from 7680 at C-0, so a stored note n has 7680 - 64 * (n -
// 1): 49 gives 7680 - 3072 = 4608. The expected pitches below follow from this; a relative note of
// 12 takes off another 768.
constexpr uint8_t NoteC3 = 37;  // 5376
constexpr uint8_t NoteB3 = 48;  // 4672
constexpr uint8_t NoteC4 = 49;  // 4608
constexpr uint8_t NoteD4 = 51;  // 4480
constexpr uint8_t NoteC5 = 61;  // 3840
constexpr uint8_t NoteB7 = 96;  // 1600
constexpr uint8_t KeyOff = KeyOffNote;

// Takes volumes 0 to 64, stored as 0x10 to 0x50. A larger argument would land on bytes with
// another meaning: 0x51 to 0x5F do nothing, and slides begin above them.
uint8_t SetVolumeColumn(int32_t volume) { return uint8_t(0x10 + volume); }

// Puts the one shared test player under the tracker's rules before each test. A default
// PlayerSettings holds the other set of rules, so the songs here would be played differently
// without it.
class TrackerRules : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerSettings settings;
    settings.rules = PlayerRules::Tracker;
    InitPlayer(TestPlayer(), settings);
  }
  // The player outlives the test, so its settings go back to the defaults; otherwise a later test
  // that uses the same player would inherit these rules.
  void TearDown() override { InitPlayer(TestPlayer(), PlayerSettings{}); }
};

// Refers straight into the shared player, so a reading is only as fresh as the last tick played.
// The readers below depend on this: they take no arguments and can stand as plain function
// pointers in the case tables.
const Channel& Ch(int32_t c) { return TestPlayer().channels[c]; }
// The period that sounds: offsets count towards higher pitches on the linear table.
int32_t Pitch() {
  const bool linear = TestPlayer().song->songFlags & LinearFrequencyTable;
  // The sign turns with the period table. On the linear one a vibrato offset of 27 on C-4 sounds
  // at 4608 - 27 = 4581; with the flag clear the same offset is added instead.
  return linear ? Ch(0).period - Ch(0).periodOffset : Ch(0).period + Ch(0).periodOffset;
}
// The base volume and the tremolo's part are kept apart, so a sum of 63 may stand for 32 + 31. A
// later slide works from the 32 alone.
int32_t OutVolume() { return Ch(0).volume + Ch(0).volumeOffset; }
// What reaches the voice after global volume and fadeout have been applied, on a scale where
// volume 64 gives 127. Half the global volume brings that to 63.
int32_t Level() { return Ch(0).voice->volume; }
// Channel 0's level in the thousands, channel 1's below.
int32_t LevelsOfBoth() { return Ch(0).voice->volume * 1000 + Ch(1).voice->volume; }
int32_t Panning() { return Ch(0).voice->panning; }
// Tells whether a start was asked for on the tick just played, not whether the note is still
// heard. A restart of the same note shows up here even when pitch and volume stay as they were.
int32_t Triggered() { return (Ch(0).updateFlags & UpdateTrigger) != 0; }
int32_t Sounding() { return Ch(0).voice->sample != nullptr; }
// The cases read this on the tick where the note starts, so the number is the frame the note
// begins from.
int32_t StartFrame() { return Ch(0).voice->position; }
// The fraction counts in units of 1 / 2^32 of a frame. The cast leaves values below one half of a
// frame as they are; a larger fraction would come out negative.
int32_t StepFraction() { return int32_t(Ch(0).voice->stepFraction); }
int32_t EnvelopeVolume() { return Ch(0).envelopeVolume; }
int32_t EnvelopePanning() { return Ch(0).envelopePanning; }
int32_t Fadeout() { return Ch(0).fadeoutVolume; }
int32_t GlobalVolume() { return TestPosition().globalVolume; }
int32_t Released() { return Ch(0).keyOff; }
int32_t VibratoSpeed() { return Ch(0).vibratoSpeed; }

// Makes a second instrument that can be told from the first by number alone. With relative note
// 12, C-4 sounds at 3840 instead of 4608, so a pitch reading shows which sample was used.
SampleShape SampleWith(uint8_t volume, int32_t panning = 128, int8_t relativeNote = 0) {
  SampleShape shape;
  shape.volume = volume;
  shape.panning = panning;
  shape.relativeNote = relativeNote;
  return shape;
}

// A panning envelope from the far left at tick 0 to the far right at tick 96.
void GivePanningRamp(Instrument& instrument) {
  instrument.panningEnvelope[0] = {0, 0};
  instrument.panningEnvelope[1] = {96, 64};
  instrument.panningPointCount = 2;
  instrument.panningEnvelopeFlags = EnvelopeOn;
}

// A panning envelope that rises to the far right at tick 4, holds there, and falls back.
void GivePanningPeak(Instrument& instrument) {
  instrument.panningEnvelope[0] = {0, 0};
  instrument.panningEnvelope[1] = {4, 64};
  instrument.panningEnvelope[2] = {8, 0};
  instrument.panningPointCount = 3;
  instrument.panningEnvelopeFlags = EnvelopeOn | EnvelopeSustain;
  // This is an index into the points, not a tick: point 1 is the one at tick 4.
  instrument.panningSustainPoint = 1;
}

// The song starts at its new speed once it is loaded.
void SetSpeed(ScopedSong& s, int16_t speed) { s.song->defaultSpeed = speed; }

// One song with the numbers it must give. The function pointers accept only lambdas that capture
// nothing, so a case has to write its whole song through the argument. Several cases repeat the
// same song to read a different value from it.
struct TickCase {
  const char* behaviour;
  int16_t channels;
  void (*write)(ScopedSong& s);
  int32_t skipTicks;  // ticks played before the ones recorded
  int32_t (*read)();
  std::vector<int32_t> expected;  // read() after each recorded tick
};

// Builds a song, sends it through XM bytes, plays up to the ticks of interest and then reads one
// value after each tick. Each case gets a new song, and the number of expected values decides how
// long it is recorded.
void RunCase(const TickCase& c) {
  ScopedSong s(c.channels);
  c.write(s);
  // The cells have to be written before this, because the bytes are made from them, and what plays
  // afterwards is the song as read back. A failure leaves only this function, so the caller's loop
  // goes on with its next case.
  ASSERT_TRUE(s.LoadFromXm()) << c.behaviour;
  // Called for a skip of 0 as well, since this is where the song is handed over to be played; the
  // recording loop below only ticks the shared player.
  RunTicks(s.song, c.skipTicks);
  std::vector<int32_t> seen;
  for (size_t t = 0; t < c.expected.size(); ++t) {
    SequencerTick(TestPlayer());
    seen.push_back(c.read());
  }
  // The values are compared as a whole, so a failure prints the full run of ticks and shows where
  // it departs from the expected one.
  EXPECT_EQ(seen, c.expected) << c.behaviour;
}

// A row lasts 6 ticks unless a case calls SetSpeed, so a skip is usually the row number times 6:
// 12 starts recording at row 2, and 54 at row 9. A skip one smaller, such as 5, also records the
// last tick of the row before.
TEST_F(TrackerRules, NoteDelayAndKeyOff) {
  const TickCase cases[] = {
      {"B1 delayed row: only the volume column's slide acts before the delay", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC4, 1, SetVolumeColumn(0), 0, 0};
         // The cell has neither note nor instrument, yet the delay restarts the last note on tick
         // 3. 0x7F adds 15 on each tick after the first, through the restart too: 45 on tick 3,
         // 60, then 75 is held at 64.
         s.Cell(1) = {0, 0, 0x7F, EffectExtended, 0xD3};
       },
       6, OutVolume, {0, 15, 30, 45, 60, 64}},
      {"B1 the note starts on the delay's tick only", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC4, 1, SetVolumeColumn(0), 0, 0};
         s.Cell(1) = {0, 0, 0x7F, EffectExtended, 0xD3};
       },
       6, Triggered, {0, 0, 0, 1, 0, 0}},
      {"B2 rogue delay keeps the volume without an instrument number", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC4, 1, SetVolumeColumn(0), 0, 0};
         // The restart could bring back the sample's volume, but only an instrument number does
         // that. Row 0 left the volume at 0, so the level stays 0 after tick 1.
         s.Cell(1) = {0, 0, 0, EffectExtended, 0xD1};
       },
       6, Level, {0, 0, 0, 0, 0, 0}},
      {"B2 the delayed start takes the named instrument's sample", 1,
       [](ScopedSong& s) {
         AddInstrument(s.song, {SampleWith(32, 128, 12)});
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         // With no note in the cell, the last one (C-4) is started again through instrument 2,
         // whose relative note lifts it by 12 * 64 = 768: 4608 becomes 3840 on tick 1.
         s.Cell(1) = {0, 2, 0, EffectExtended, 0xD1};
       },
       6, Pitch, {4608, 3840, 3840, 3840, 3840, 3840}},
      {"B3 a delay past the speed never starts, even in a longer row", 2,
       [](ScopedSong& s) {
         s.Cell(0, 0) = {NoteC4, 1, 0, EffectExtended, 0xD6};
         // The repeat makes the row 12 ticks long, but the delay's tick counts 0 to 5 twice and so
         // does not reach 6. The Kxx case further down differs: it counts on through the
         // repetitions.
         s.Cell(0, 1) = {0, 0, 0, EffectExtended, 0xE1};
       },
       0, Sounding, std::vector<int32_t>(12, 0)},
      {"B3 a delay beside a pattern delay starts in every repetition", 2,
       [](ScopedSong& s) {
         s.Cell(0, 0) = {NoteC4, 1, 0, EffectExtended, 0xD1};
         s.Cell(0, 1) = {0, 0, 0, EffectExtended, 0xE3};
       },
       0, Triggered, {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"B4 the instrument's reset overwrites the slide on the delay's tick", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         // Tick 2 slides to 44 first and then the delayed instrument number puts 64 back. In the
         // other order the tick would end at 54.
         s.Cell(1) = {0, 1, 0x6A, EffectExtended, 0xD2};
       },
       6, OutVolume, {64, 54, 64, 54, 44, 34}},
      {"B5 a delayed key-off restarts the volume envelope without a fade", 1,
       [](ScopedSong& s) {
         Instrument& instrument = s.song->instruments[0];
         instrument.volumeEnvelope[0] = {0, 64};
         // The fall is 64 / 7, or about 9.14 a tick. It has ended well before row 2, hence the two
         // zeros; the key-off on tick 2 starts it again, and 64, 54.86, 45.71, 36.57 are cut to
         // whole numbers.
         instrument.volumeEnvelope[1] = {7, 0};
         instrument.volumePointCount = 2;
         instrument.volumeEnvelopeFlags = EnvelopeOn;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(2) = {KeyOff, 0, 0, EffectExtended, 0xD2};
       },
       12, EnvelopeVolume, {0, 0, 64, 54, 45, 36}},
      {"B5 without an envelope a delayed key-off leaves volume 0, unreleased", 1,
       [](ScopedSong& s) {
         // The fadeout is there to expose a release: if the key-off released the note, the level
         // would sink once row 10 sets the volume back to 64. It stays at 127.
         s.song->instruments[0].fadeout = 2048;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(9) = {KeyOff, 0, 0, EffectExtended, 0xD5};
         s.Cell(10) = {0, 0, SetVolumeColumn(64), 0, 0};
       },
       54, Level, {127, 127, 127, 127, 127, 0, 127, 127, 127, 127, 127, 127}},
      {"B6 portamento ticks keep the old target around the delayed note", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC3, 1, 0, 0, 0};
         s.Cell(1) = {NoteC2, 1, 0xF1, 0, 0};
         // On the delayed row neither C-4 as a target nor the speed of 0xFF is taken up. Ticks 1
         // to 3 keep row 1's 64 a tick towards C-2; tick 4 starts C-4 at 4608, and tick 5 still
         // slides down towards C-2, giving 4672.
         s.Cell(2) = {NoteC4, 1, 0xFF, EffectExtended, 0xD4};
       },
       6, Pitch, {5376, 5440, 5504, 5568, 5632, 5696, 5696, 5760, 5824, 5888, 4608, 4672}},
      {"B7 key-off without an envelope: volume 0, then set-volume fades", 1,
       [](ScopedSong& s) {
         // The fade begins on the key-off's own tick, so the first value is already 65536 - 4096 =
         // 61440. The sixteenth is 0, and it stays there instead of going below.
         s.song->instruments[0].fadeout = 4096;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(2) = {KeyOff, 0, SetVolumeColumn(64), 0, 0};
       },
       12, Fadeout,
       {61440, 57344, 53248, 49152, 45056, 40960, 36864, 32768, 28672, 24576, 20480, 16384, 12288, 8192, 4096, 0,
        0}},
      {"B7 a later note without an instrument number starts silent", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(1) = {KeyOff, 0, 0, 0, 0};
         // The key-off in row 1 set the volume to 0, and a note alone does not restore the
         // sample's volume, so the new note plays at 0.
         s.Cell(2) = {NoteC5, 0, 0, 0, 0};
       },
       12, OutVolume, {0, 0, 0}},
      {"B8 === nn: the playing sample's panning, still released", 1,
       [](ScopedSong& s) {
         s.FirstSample().panning = 0;
         AddInstrument(s.song, {SampleWith(64, 255)});
         s.Cell(0) = {NoteC4, 1, 0, EffectSetPanning, 0xFF};
         // Three pannings are in play: 255 from the effect in row 0, 255 in instrument 2, and 0 in
         // the sample that sounds. The drop to 0 can come only from the playing sample.
         s.Cell(1) = {KeyOff, 2, 0, 0, 0};
       },
       5, Panning, {255, 0, 0}},
      {"B9 K00 ignores the note beside it", 1,
       [](ScopedSong& s) {
         AddInstrument(s.song, {SampleWith(48, 128, 12)});
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         // If the note and instrument counted, the pitch would be C-5 an octave up, 3840 - 768 =
         // 3072.
         s.Cell(4) = {NoteC5, 2, SetVolumeColumn(32), EffectKeyOff, 0};
       },
       24, Pitch, {4608, 4608, 4608}},
      {"B9 K00: the playing sample's volume, then the volume column", 1,
       [](ScopedSong& s) {
         AddInstrument(s.song, {SampleWith(48, 128, 12)});
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         // The sounding sample has volume 64 and the named one 48. The column is applied last, so
         // its 32 remains.
         s.Cell(4) = {NoteC5, 2, SetVolumeColumn(32), EffectKeyOff, 0};
       },
       24, OutVolume, {32, 32, 32}},
      {"B9 Kxx counts the ticks of a row that a pattern delay repeats", 2,
       [](ScopedSong& s) {
         // K08 lies beyond a single pass of 6 ticks. The pattern delay plays the row three times,
         // and the key-off comes on the ninth tick, the third of the second pass.
         s.Cell(0, 0) = {NoteC4, 1, 0, EffectKeyOff, 0x08};
         s.Cell(0, 1) = {0, 0, 0, EffectExtended, 0xE2};
       },
       0, Released, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
      {"B10 the largest fadeout is silent two ticks after the key-off", 1,
       [](ScopedSong& s) {
         // One tick leaves 65536 - 65534 = 2. The next would go far below zero and must stop at 0.
         s.song->instruments[0].fadeout = 65534;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(1) = {KeyOff, 0, SetVolumeColumn(64), 0, 0};
       },
       6, Fadeout, {2, 0, 0}},
      {"B11 the envelope resumes from its sustain point after the key-off", 1,
       [](ScopedSong& s) {
         Instrument& instrument = s.song->instruments[0];
         instrument.volumeEnvelope[0] = {0, 64};
         instrument.volumeEnvelope[1] = {2, 0};
         instrument.volumePointCount = 2;
         instrument.volumeEnvelopeFlags = EnvelopeOn | EnvelopeSustain;
         instrument.volumeSustainPoint = 0;
         // Three ticks a row let the key-off come on tick 3. The envelope has waited at point 0
         // until then, so it gives 64 there and falls 32 a tick; an envelope that had run on
         // unseen would already be at 0.
         SetSpeed(s, 3);
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(1) = {KeyOff, 0, 0, 0, 0};
       },
       3, EnvelopeVolume, {64, 32, 0}},
      // Panning envelope (0,0) (4,64) (8,0), sustain at (4,64): 16 a tick each way.
      {"B12 a panning envelope waiting at its sustain point never lets go", 1,
       [](ScopedSong& s) {
         GivePanningPeak(s.song->instruments[0]);
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(1) = {KeyOff, 0, 0, 0, 0};
       },
       3, EnvelopePanning, {48, 64, 64, 64, 64, 64, 64, 64, 64}},
      {"B12 reaching the sustain point on the key-off's tick releases it", 1,
       [](ScopedSong& s) {
         GivePanningPeak(s.song->instruments[0]);
         // At speed 4 the key-off falls on tick 4, the very tick on which the envelope reaches its
         // peak. In the case above it comes on tick 6, when the envelope is already waiting, and
         // has no effect.
         SetSpeed(s, 4);
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(1) = {KeyOff, 0, 0, 0, 0};
       },
       3, EnvelopePanning, {48, 64, 48, 32, 16, 0, 0}},
  };
  for (const TickCase& c : cases) RunCase(c);
}

TEST_F(TrackerRules, InstrumentNumbersAndSampleOffset) {
  const TickCase cases[] = {
      {"B13 a note with an instrument number takes the new sample's volume", 1,
       [](ScopedSong& s) {
         s.FirstSample().volume = 32;
         AddInstrument(s.song, {SampleWith(48, 128, 12)});
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(1) = {NoteC4, 2, 0, 0, 0};
       },
       6, OutVolume, {48}},
      {"B13 a note with an instrument number plays the new sample's relative note", 1,
       [](ScopedSong& s) {
         AddInstrument(s.song, {SampleWith(48, 128, 12)});
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(1) = {NoteC4, 2, 0, 0, 0};
       },
       6, Pitch, {3840}},
      {"B14 a lone instrument number restores the playing sample's volume", 1,
       [](ScopedSong& s) {
         // The two volumes differ so that the source shows: the number in row 16 names instrument
         // 1 with 32, but the note that plays came from instrument 2 with 64.
         s.FirstSample().volume = 32;
         AddInstrument(s.song, {SampleWith(64)});
         s.Cell(0) = {NoteC5, 2, 0, 0, 0};
         s.Cell(16) = {0, 1, 0, 0, 0};
       },
       96, OutVolume, {64, 64}},
      {"B15 a note after an instrument change fades at the old instrument's rate", 1,
       [](ScopedSong& s) {
         AddInstrument(s.song, {SampleWith(64)});
         s.song->instruments[1].fadeout = 1000;
         s.Cell(0) = {NoteC5, 2, 0, 0, 0};
         // The fade starts here on tick 48 and loses 1000 a tick. By tick 78 that is 31 steps:
         // 65536 - 31000 = 34536. So the note in row 13 neither refills the fadeout nor takes up
         // another rate.
         s.Cell(8) = {KeyOff, 1, 0, 0, 0};
         s.Cell(13) = {NoteC5, 0, 0, 0, 0};
       },
       78, Fadeout, {34536, 33536, 32536}},
      {"B17 an offset inside a 257-frame loop plays from frame 256", 1,
       [](ScopedSong& s) {
         Sample& sample = s.FirstSample();
         // The effect's value counts in blocks of 256 frames. Frame 256 is the last one of 257, so
         // the note still has something to play; the next case has one frame less and none left.
         sample.length = 257;
         sample.loopMode = LoopForward;
         sample.loopStart = 0;
         sample.loopLength = 257;
         s.Cell(0) = {NoteC4, 1, 0, EffectSampleOffset, 0x01};
       },
       0, StartFrame, {256}},
      {"B17 an offset at a 256-frame sample's end starts silent", 1,
       [](ScopedSong& s) {
         Sample& sample = s.FirstSample();
         sample.length = 256;
         sample.loopMode = LoopForward;
         sample.loopStart = 0;
         sample.loopLength = 256;
         s.Cell(0) = {NoteC4, 1, 0, EffectSampleOffset, 0x01};
       },
       0, Sounding, {0, 0}},
      {"B17 an offset past a loop's end starts silent, inside the sample", 1,
       [](ScopedSong& s) {
         Sample& sample = s.FirstSample();
         sample.loopMode = LoopForward;
         sample.loopStart = 100;
         sample.loopLength = 400;
         // Offset 2 * 256 = 512 lies past the loop's end at 100 + 400 = 500. The loop's end is the
         // limit here, not the sample's length.
         s.Cell(0) = {NoteC4, 1, 0, EffectSampleOffset, 0x02};
       },
       0, Sounding, {0, 0}},
      {"B17 an offset before a loop's end plays", 1,
       [](ScopedSong& s) {
         Sample& sample = s.FirstSample();
         sample.loopMode = LoopForward;
         sample.loopStart = 100;
         sample.loopLength = 400;
         s.Cell(0) = {NoteC4, 1, 0, EffectSampleOffset, 0x01};
       },
       0, StartFrame, {256}},
      {"an envelope of one point holds its value", 1,
       [](ScopedSong& s) {
         Instrument& instrument = s.song->instruments[0];
         instrument.volumeEnvelope[0] = {0, 40};
         instrument.volumePointCount = 1;
         instrument.volumeEnvelopeFlags = EnvelopeOn;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
       },
       0, EnvelopeVolume, {40, 40, 40}},
      {"an envelope of one point is an envelope: a key-off keeps the volume and fades", 1,
       [](ScopedSong& s) {
         Instrument& instrument = s.song->instruments[0];
         instrument.volumeEnvelope[0] = {0, 40};
         instrument.volumePointCount = 1;
         instrument.volumeEnvelopeFlags = EnvelopeOn;
         // The fade is what tells the two kinds of key-off apart: with an envelope, even of a
         // single point, the volume is kept and 8192 is lost each tick.
         instrument.fadeout = 8192;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(1) = {KeyOff, 0, 0, 0, 0};
       },
       6, Fadeout, {57344, 49152, 40960}},
      // Fadeout 16384 a tick from 65536: 0 on the fourth tick from the key-off's, and the
      // voice stops on the tick after.
      {"a note faded out is over: a lone instrument number does not bring it back", 1,
       [](ScopedSong& s) {
         Instrument& instrument = s.song->instruments[0];
         instrument.volumeEnvelope[0] = {0, 64};
         instrument.volumeEnvelope[1] = {100, 64};
         instrument.volumePointCount = 2;
         instrument.volumeEnvelopeFlags = EnvelopeOn;
         instrument.fadeout = 16384;
         s.FirstSample().loopMode = LoopForward;
         s.FirstSample().loopLength = 1000;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(1) = {KeyOff, 0, 0, 0, 0};
         // Row 2 begins on the seventh recorded tick, two ticks after the voice has stopped, so
         // the last two zeros are the answer to this cell.
         s.Cell(2) = {0, 1, 0, 0, 0};
       },
       6, Sounding, {1, 1, 1, 1, 0, 0, 0, 0}},
      {"B17 a portamento after an offset past the end stays silent", 1,
       [](ScopedSong& s) {
         s.FirstSample().length = 736;
         s.FirstSample().loopLength = 736;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         // 0x99 is 153, so the offset is 153 * 256 = 39168, far past the sample's 736 frames. The
         // 30 recorded ticks run from this row to the end of row 12, where the portamento finds no
         // sounding note to bend.
         s.Cell(8) = {NoteC4, 1, 0, EffectSampleOffset, 0x99};
         s.Cell(12) = {NoteC4, 1, 0, EffectTonePorta, 0xFF};
       },
       48, Sounding, std::vector<int32_t>(30, 0)},
      // The long sample is an instrument of its own, so its frames are there to write.
      {"B18 9xx beside a volume-column portamento leaves no memory", 1,
       [](ScopedSong& s) {
         SampleShape longSample;
         longSample.length = 40000;
         AddInstrument(s.song, {longSample});
         s.Cell(0) = {NoteC4, 2, 0, 0, 0};
         // The offset 0x79 * 256 = 30976 fits in the 40000 frames, so a remembered value would
         // show as that start frame in row 24. The portamento beside it keeps it from being
         // remembered, and 900 starts at frame 0.
         s.Cell(8) = {NoteB3, 2, 0xF9, EffectSampleOffset, 0x79};
         s.Cell(24) = {NoteB3, 2, 0, EffectSampleOffset, 0x00};
       },
       144, StartFrame, {0}},
  };
  for (const TickCase& c : cases) RunCase(c);
}

TEST_F(TrackerRules, PortamentoArpeggioAndFinetune) {
  const TickCase cases[] = {
      {"B16 portamento with an instrument number aims by the playing sample", 1,
       [](ScopedSong& s) {
         AddInstrument(s.song, {SampleWith(64, 128, 12)});
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         // The slide is 255 * 4 = 1020 a tick, so the first one would pass the target and is held
         // there. The target is C-5 as the playing sample has it, 3840; instrument 2 would have
         // made it 3072.
         s.Cell(1) = {NoteC5, 2, 0, EffectTonePorta, 0xFF};
       },
       6, Pitch, {4608, 3840, 3840}},
      // Instrument 2 sounds an octave up (relative note 12): the note after the portamento
      // still plays instrument 1, at D-4's period.
      {"B16 a portamento's instrument number leaves the next note's instrument", 1,
       [](ScopedSong& s) {
         AddInstrument(s.song, {SampleWith(64, 128, 12)});
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(1) = {NoteC5, 2, 0, EffectTonePorta, 0xFF};
         s.Cell(2) = {NoteD4, 0, 0, 0, 0};
       },
       12, Pitch, {4480}},
      {"B19 after reaching its target a portamento clamps back at once", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteB3, 1, 0, 0, 0};
         s.Cell(1) = {NoteC4, 0, 0, EffectTonePorta, 0xFF};
         s.Cell(2) = {0, 0, 0, EffectPortaDown, 0x02};
         // Row 2 has moved the pitch 5 * 8 = 40 away from the reached target, to 4648. A step of 1
         // * 4 would give 4644, but the slide has no direction left after arriving and goes
         // straight to 4608.
         s.Cell(3) = {0, 0, 0, EffectTonePorta, 0x01};
       },
       18, Pitch, {4648, 4608, 4608, 4608, 4608, 4608}},
      {"B20 Mx beside 3xx: the column's speed, sliding twice a tick", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC3, 1, 0, 0, 0};
         // The column's 2 gives 2 * 16 * 4 = 128, applied twice a tick: 256. The effect's own 0xFF
         // would have covered 1020 a tick.
         s.Cell(1) = {NoteC2, 1, 0xF2, EffectTonePorta, 0xFF};
       },
       6, Pitch, {5376, 5632, 5888, 6144, 6144, 6144}},
      {"B21 1xx stops at period 1", 1, [](ScopedSong& s) { s.Cell(0) = {NoteC4, 1, 0, EffectPortaUp, 0xFF}; }, 0,
       Pitch, {4608, 3588, 2568, 1548, 528, 1}},
      // From C-0 (7680), 1020 a tick: the 56th slide reaches 64800, the 57th 65820 - 65536.
      {"B21 2xx wraps the 16-bit period", 1,
       [](ScopedSong& s) {
         // The loop writes whole cells, so row 0's note and instrument have to be set after it.
         // Each row slides on five of its six ticks: tick 67 is the second of row 11, hence 11 * 5
         // + 1 = 56 slides.
         for (int32_t row = 0; row < 12; ++row) s.Cell(row) = {0, 0, 0, EffectPortaDown, 0xFF};
         s.Cell(0).note = 1;
         s.Cell(0).instrument = 1;
       },
       67, Pitch, {64800, 284}},
      // Period 10740 after three slides: 8363 * 2^(-6132 / 768) = 33.0237 Hz, unrounded;
      // the step's fraction is 33.0237 * 2^32 / 44100.
      {"B21 no lowest frequency", 1, [](ScopedSong& s) { s.Cell(0) = {1, 1, 0, EffectPortaDown, 0xFF}; }, 3,
       StepFraction, {3216229}},
      // The last tick of the arpeggio row plays +x (i = 1): 4608 - 4 * 64; the next row
      // starts from the base.
      {"B27 the row after an arpeggio starts from the base period", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC4, 1, 0, EffectArpeggio, 0x47};
         s.Cell(1) = {0, 0, 0, EffectVolumeSlide, 0x01};
       },
       5, Pitch, {4352, 4608, 4608}},
      // The tracker's Amiga table, octave 4, sixteen steps a semitone: G-4 is 1140 (an even
      // grid would give 1142); C-4 seven steps flat (finetune -56) is 1756; C-6 is 1712 / 4.
      {"Amiga notes come from the tracker's table", 1,
       [](ScopedSong& s) {
         // Clearing the flags leaves the song without linear periods; this is how the Amiga cases
         // choose their table.
         s.song->songFlags = 0;
         s.Cell(0) = {NoteC4 + 7, 1, 0, 0, 0};
         s.Cell(1) = {NoteC4 + 24, 1, 0, 0, 0};
       },
       0, Pitch, {1140, 1140, 1140, 1140, 1140, 1140, 428}},
      {"Amiga finetune in sixteenths of a semitone", 1,
       [](ScopedSong& s) {
         s.song->songFlags = 0;
         s.FirstSample().finetune = -56;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
       },
       0, Pitch, {1756}},
      // Base, +y (G-4), +x (E-4) by the table.
      {"Amiga arpeggio notes come from the table", 1,
       [](ScopedSong& s) {
         s.song->songFlags = 0;
         s.Cell(0) = {NoteC4, 1, 0, EffectArpeggio, 0x47};
       },
       0, Pitch, {1712, 1140, 1356}},
      {"B22 glissando sounds the nearest semitone of the slide", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC4, 1, 0, EffectExtended, 0x31};
         // The slide itself moves 5 * 4 = 20 a tick: 4588, 4568, 4548, 4528, 4508. Only the
         // sounding pitch is rounded, to steps of 64: 4588 is nearer 4608, 4568 is nearer 4544,
         // and 4508 is nearer 4480.
         s.Cell(1) = {NoteD4, 0, 0, EffectTonePorta, 0x05};
       },
       6, Pitch, {4608, 4608, 4544, 4544, 4544, 4480}},
      {"B24 arpeggio at speed 6: base, +y, +x", 1,
       [](ScopedSong& s) {
         // The ticks are counted down, which is why +y comes before +x: after tick 0 there are 5
         // left, and 5 mod 3 = 2 picks +7 semitones, 4608 - 448 = 4160; then 4 mod 3 = 1 picks +3,
         // 4416.
         s.Cell(0) = {NoteC4, 1, 0, EffectArpeggio, 0x37};
         s.Cell(1) = {0, 0, 0, EffectArpeggio, 0x37};
       },
       0, Pitch, {4608, 4160, 4416, 4608, 4160, 4416, 4608, 4160}},
      {"B24 arpeggio at speed 19 reads past its table", 1,
       [](ScopedSong& s) {
         // Counting down from 19, the ticks with 18 and 17 left both sound +y and the one with 16
         // left the base, where a plain remainder would give base, +y, +x. From 15 left the usual
         // order holds.
         SetSpeed(s, 19);
         s.Cell(0) = {NoteC4, 1, 0, EffectArpeggio, 0x37};
       },
       0, Pitch, {4608, 4160, 4160, 4608, 4608, 4160, 4416, 4608}},
      {"B25 arpeggio from the nearest note after a slide", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC4, 1, 0, EffectPortaUp, 0x01};
         // Row 0 slid up 5 * 4 = 20 to 4588, whose nearest note is 4608. The two added notes are
         // measured from there, 4608 - 448 and 4608 - 256, while the base step keeps the slid
         // 4588.
         s.Cell(1) = {0, 0, 0, EffectArpeggio, 0x47};
       },
       6, Pitch, {4588, 4160, 4352, 4588}},
      {"B26 the arpeggio note stops at the table's top", 1,
       [](ScopedSong& s) { s.Cell(0) = {NoteB7, 1, 0, EffectArpeggio, 0x0F}; }, 0, Pitch, {1600, 1540}},
      {"B49 a note below the table plays all but standing still", 1,
       [](ScopedSong& s) {
         s.FirstSample().relativeNote = -12;
         s.Cell(0) = {1, 1, 0, 0, 0};
       },
       0, StepFraction, {0}},
      {"B49 a note at the table's top is ignored, the instrument number counts", 1,
       [](ScopedSong& s) {
         s.FirstSample().relativeNote = 24;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         // The note would be 96 + 24 = 120, too high, so the pitch of the earlier note remains:
         // 4608 - 24 * 64 = 3072.
         s.Cell(1) = {NoteB7, 1, SetVolumeColumn(10), 0, 0};
       },
       6, Pitch, {3072}},  // C-4 + 24 = C-6 keeps sounding
      {"B48 finetune -28 plays as -32", 1,
       [](ScopedSong& s) {
         // Finetune moves in steps of 8, and a semitone of 64 period units has 128 of them. -28
         // goes down to -32, which lowers the pitch by 16 units: 4624.
         s.FirstSample().finetune = -28;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
       },
       0, Pitch, {4624}},
      {"B48 finetune 103 plays as 96", 1,
       [](ScopedSong& s) {
         // Steps are cut downwards for positive values as well: 103 / 8 = 12.9 becomes 12, so 96,
         // and the period is 4608 - 48 = 4560.
         s.FirstSample().finetune = 103;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
       },
       0, Pitch, {4560}},
      {"B48 a module from OpenMPT 1.20 keeps the finer finetune", 1,
       [](ScopedSong& s) {
         // The name is written into the file, so it must be set before loading. With this one -28
         // is used as it is: 4608 + 14 = 4622.
         strcpy(s.song->trackerName, "OpenMPT 1.20.01.00");
         s.FirstSample().finetune = -28;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
       },
       0, Pitch, {4622}},
      {"B48 a module from OpenMPT 1.22.07 plays 16 steps a semitone", 1,
       [](ScopedSong& s) {
         strcpy(s.song->trackerName, "OpenMPT 1.22.07.00");
         s.FirstSample().finetune = -28;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
       },
       0, Pitch, {4624}},
  };
  for (const TickCase& c : cases) RunCase(c);
}

TEST_F(TrackerRules, VibratoTremoloAndTremor) {
  const TickCase cases[] = {
      // Phase 9 a tick from 0; the last offset is taken at phase -28:
      // |sin(28 pi / 32)| * 256 = 97, (9 * 97) >> 5 = 27; a negative phase lowers the period.
      {"B28 a volume-column vibrato's offset stays through an empty row", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC4, 1, 0xA9, 0, 0};
         // Row 1 has five vibrato ticks, at phases 0, 9, 18, 27 and 36, the last of which counts
         // as 36 - 64 = -28. Row 2 is empty, and the offset from that tick is simply left
         // standing.
         s.Cell(1) = {0, 0, 0xB9, 0, 0};
       },
       12, Pitch, {4581, 4581, 4581, 4581, 4581, 4581}},
      // Speed 4, depth 8 from volume 32: phases 0, 4, 8, 12, 16 give 0, 97, 180, 235, 255,
      // so +0, +12, +22, +29, +31; the row after keeps 63 until a slide works from 32.
      // Bx then 482 in one cell: both advance the phase by 8, the effect's depth 2 wins:
      // the effect reads phases 8, 24, -24, -8, 8, each |sin| 181, (2 * 181) >> 5 = 11.
      {"B29 volume-column and effect vibrato: double speed, the effect's depth", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(1) = {0, 0, 0xB4, EffectVibrato, 0x82};
       },
       6, Pitch, {4608, 4619, 4619, 4597, 4597, 4619}},
      // The vibrato phase is at -24 after 480; ramp phases 0..4 read 255, 247, 239, 231,
      // 223, times depth 4 >> 6: +15, +15, +14, +14, +13 on volume 32.
      {"B31 the tremolo ramp takes its direction from the vibrato phase", 1,
       [](ScopedSong& s) {
         s.FirstSample().volume = 32;
         s.Cell(0) = {NoteC4, 1, 0, EffectExtended, 0x71};
         // Depth 0 moves the phase without bending the pitch: five ticks of 8 make 40, which
         // counts as -24.
         s.Cell(1) = {0, 0, 0, EffectVibrato, 0x80};
         s.Cell(2) = {0, 0, 0, EffectTremolo, 0x14};
       },
       12, OutVolume, {32, 47, 47, 46, 46, 45}},
      {"B30 tremolo's output stays; a slide then works from the base", 1,
       [](ScopedSong& s) {
         s.FirstSample().volume = 32;
         s.Cell(0) = {NoteC4, 1, 0, EffectTremolo, 0x48};
         s.Cell(2) = {0, 0, 0, EffectVolumeSlide, 0x01};
       },
       0, OutVolume, {32, 32, 44, 54, 61, 63, 63, 63, 63, 63, 63, 63, 63, 31, 30, 29, 28, 27}},
      // Rate 16, moved on before the bend: positions 16, 32, 48, 64, 80 read 64 sin rounded,
      // 25, 45, 59, 64, 59; times depth 8 / 64, cut to whole periods: the pitch rises 3, 5, 7, 8, 7.
      {"the instrument's vibrato moves on before its first bend", 1,
       [](ScopedSong& s) {
         s.song->instruments[0].vibratoDepth = 8;
         s.song->instruments[0].vibratoRate = 16;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
       },
       0, Pitch, {4605, 4603, 4601, 4600, 4601}},
      // Sweep 4: the depth grows 0, 1/4, 2/4, 3/4, then all of it: rises 0, 1, 3, 6, 7.
      {"the instrument's vibrato sweeps in over its sweep ticks", 1,
       [](ScopedSong& s) {
         s.song->instruments[0].vibratoDepth = 8;
         s.song->instruments[0].vibratoRate = 16;
         s.song->instruments[0].vibratoSweep = 4;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
       },
       0, Pitch, {4608, 4607, 4605, 4602, 4601}},
      // Points (0,64) (4,16) (8,48) (12,0), looping from 1 to the sustain point 2: the loop
      // turns every 4 ticks from tick 8, also on the key-off's tick 60; released, the
      // envelope plays on past point 2 at tick 64 and falls 12 a tick to 0.
      {"a released note leaves the loop that ends at its sustain point", 1,
       [](ScopedSong& s) {
         Instrument& instrument = s.song->instruments[0];
         instrument.volumeEnvelope[0] = {0, 64};
         instrument.volumeEnvelope[1] = {4, 16};
         instrument.volumeEnvelope[2] = {8, 48};
         instrument.volumeEnvelope[3] = {12, 0};
         instrument.volumePointCount = 4;
         // All three flags are needed: the loop's end and the sustain point are the same point,
         // and the release is what tells the envelope to pass it.
         instrument.volumeEnvelopeFlags = EnvelopeOn | EnvelopeSustain | EnvelopeLoop;
         instrument.volumeSustainPoint = 2;
         instrument.volumeLoopStart = 1;
         instrument.volumeLoopEnd = 2;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(10) = {KeyOff, 0, 0, 0, 0};
       },
       56, EnvelopeVolume, {16, 24, 32, 40, 16, 24, 32, 40, 48, 36, 24, 12, 0}},
      {"B32 tremor T30: on for four ticks, off from tick 5 until a set-volume", 1,
       [](ScopedSong& s) {
         // The value 3 gives 3 + 1 = 4 sounding ticks, counted from tick 1. The silence that
         // begins on tick 5 would last into the next row if its set-volume did not end it.
         s.Cell(0) = {NoteC4, 1, 0, EffectTremor, 0x30};
         s.Cell(1) = {0, 0, SetVolumeColumn(64), 0, 0};
       },
       0, OutVolume, {64, 64, 64, 64, 64, 0, 64, 64}},
  };
  for (const TickCase& c : cases) RunCase(c);
}

TEST_F(TrackerRules, VolumeColumnAndMemories) {
  const TickCase cases[] = {
      {"B33 volume-column slides wait for tick 1", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(1) = {0, 0, 0x65, 0, 0};
       },
       6, OutVolume, {64, 59, 54, 49, 44, 39}},
      {"B34 D0 sets the far left from tick 1", 1,
       [](ScopedSong& s) {
         // Speed 4 makes the four expected values exactly one row: the centre on tick 0, then far
         // left, although the slide's amount is 0.
         SetSpeed(s, 4);
         s.Cell(0) = {NoteC4, 1, 0xD0, 0, 0};
       },
       0, Panning, {128, 0, 0, 0}},
      {"EC0 cuts the note on the row's first tick", 1,
       [](ScopedSong& s) { s.Cell(0) = {NoteC4, 1, 0, EffectExtended, 0xC0}; }, 0, OutVolume, {0, 0}},
      {"E8x pans in sixteen steps from 0 to 255", 1,
       [](ScopedSong& s) {
         // Each step is 17 wide, so 8 gives 136 and 15 reaches the full 255. The volume column's
         // steps are 16 wide and end at 240.
         s.Cell(0) = {NoteC4, 1, 0, EffectExtended, 0x88};
         s.Cell(1) = {0, 0, 0, EffectExtended, 0x8F};
       },
       5, Panning, {136, 255}},
      {"B35 Cx pans to x times 16", 1, [](ScopedSong& s) { s.Cell(0) = {NoteC4, 1, 0xCF, 0, 0}; }, 0, Panning,
       {240}},
      {"B35 A0 leaves the vibrato speed", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC4, 1, 0xA5, 0, 0};
         s.Cell(1) = {0, 0, 0xA0, 0, 0};
       },
       5, VibratoSpeed, {5, 5}},
      {"B35 0x51 to 0x5F do nothing", 1,
       [](ScopedSong& s) {
         s.FirstSample().volume = 32;
         s.Cell(0) = {NoteC4, 1, 0x5F, 0, 0};
       },
       0, OutVolume, {32}},
      // A row played twice: the slide also runs on the second repetition's first tick.
      {"B44 tick effects run on each repetition's first tick", 2,
       [](ScopedSong& s) {
         // Twelve ticks give eleven steps, from 32 to 21. Only the very first tick is left out; a
         // row that was not being repeated would also stand still on its first tick.
         s.Cell(0, 0) = {NoteC4, 1, SetVolumeColumn(32), EffectVolumeSlide, 0x01};
         s.Cell(0, 1) = {0, 0, 0, EffectExtended, 0xE1};
       },
       0, OutVolume, {32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21}},
      {"B36 EAx and EBx keep their own memories", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC4, 1, SetVolumeColumn(32), 0, 0};
         s.Cell(1) = {0, 0, 0, EffectExtended, 0xA3};
         s.Cell(2) = {0, 0, 0, EffectExtended, 0xB2};
         // The zero recalls EA3 and lifts 33 to 36. If the two effects shared one memory, EB2's
         // value would be used and the result would be 35.
         s.Cell(3) = {0, 0, 0, EffectExtended, 0xA0};
       },
       5, OutVolume, {32, 35, 35, 35, 35, 35, 35, 33, 33, 33, 33, 33, 33, 36}},
      {"B37 Cxx above 64 sets 64", 1, [](ScopedSong& s) { s.Cell(0) = {NoteC4, 1, 0, EffectSetVolume, 0x7F}; }, 0,
       OutVolume, {64}},
      {"B38 Hxy's memory belongs to the channel", 2,
       [](ScopedSong& s) {
         s.Cell(0, 0) = {NoteC4, 1, 0, EffectGlobalVolumeSlide, 0x01};
         // Channel 1 has no earlier value of its own to recall, so only channel 0 slides and the
         // global volume falls by 1 a tick. With a shared memory it would fall by 2.
         s.Cell(0, 1) = {NoteC4, 1, 0, EffectGlobalVolumeSlide, 0x00};
       },
       0, GlobalVolume, {64, 63, 62, 61, 60, 59}},
      {"B39 Rxy counts the row's first tick", 1,
       [](ScopedSong& s) {
         // The counter restarts at each retrigger and runs on across rows. Tick 0 counts 1 and
         // tick 1 counts 2, so the note restarts on ticks 1, 3 and 5; the next row goes on with 1
         // on its first tick.
         s.Cell(0) = {NoteC4, 1, 0, EffectMultiRetrig, 0x82};
         s.Cell(1) = {0, 0, 0, EffectMultiRetrig, 0x82};
       },
       0, Triggered, {1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
      {"B39 a set-volume beside Rxy keeps the first tick out of the count", 1,
       [](ScopedSong& s) { s.Cell(0) = {NoteC4, 1, SetVolumeColumn(64), EffectMultiRetrig, 0x82}; }, 0, Triggered,
       {1, 0, 1, 0, 1, 0}},
      // v/2 + v/8 + v/16 from 32: 22, 14, 8, 5, 2, 1.
      {"B40 retrigger volume code 6", 1,
       [](ScopedSong& s) {
         // Each part is cut to a whole number by itself: from 22, the sum 11 + 2 + 1 is 14, where
         // 22 * 11 / 16 cut once would be 15.
         s.FirstSample().volume = 32;
         s.Cell(0) = {NoteC4, 1, 0, EffectMultiRetrig, 0x61};
       },
       0, OutVolume, {22, 14, 8, 5, 2, 1}},
      // v + v/2 from 10: 15, 22, 33, 49, then the limit.
      {"B40 retrigger volume code 14", 1,
       [](ScopedSong& s) {
         s.FirstSample().volume = 10;
         s.Cell(0) = {NoteC4, 1, 0, EffectMultiRetrig, 0xE1};
       },
       0, OutVolume, {15, 22, 33, 49, 64, 64}},
      {"B41 E90 restarts the last note once, on tick 0", 1,
       [](ScopedSong& s) {
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(1) = {0, 0, 0, EffectExtended, 0x90};
       },
       6, Triggered, {1, 0, 0, 0, 0, 0}},
      {"B41 E9x counts within each pattern-delay repetition", 2,
       [](ScopedSong& s) {
         // Ticks 0 and 4 of each pass restart the note, so the starts come on ticks 0, 4, 6 and
         // 10. A count through the whole row would have one on tick 8.
         s.Cell(0, 0) = {NoteC4, 1, 0, EffectExtended, 0x94};
         s.Cell(0, 1) = {0, 0, 0, EffectExtended, 0xE1};
       },
       0, Triggered, {1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0}},
  };
  for (const TickCase& c : cases) RunCase(c);
}

TEST_F(TrackerRules, GlobalVolumePanLawAndEnvelopePosition) {
  const TickCase cases[] = {
      // Gxx in channel 1: channel 1 hears it on the same tick, channel 0 from the next.
      {"B45 Gxx reaches the channels to its left a tick later", 2,
       [](ScopedSong& s) {
         s.Cell(0, 0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(0, 1) = {NoteC4, 1, 0, EffectGlobalVolume, 0x20};
       },
       0, LevelsOfBoth, {127063, 63063}},
      // Panning envelope (0,0)..(96,64): 43690 a tick in 16.16; tick 6 gives 3, tick 48 31.
      {"B47 Lxx leaves the panning envelope alone without volume sustain", 1,
       [](ScopedSong& s) {
         // The slope 64 / 96 is cut to 43690 / 65536, so after 6 ticks the value is just under 4
         // and reads 3. A jump to tick 48 would have read 31, as in the next case.
         GivePanningRamp(s.song->instruments[0]);
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(1) = {0, 0, 0, EffectEnvelopePosition, 0x30};
       },
       6, EnvelopePanning, {3}},
      {"B47 Lxx moves the panning envelope when the volume one has a sustain", 1,
       [](ScopedSong& s) {
         Instrument& instrument = s.song->instruments[0];
         GivePanningRamp(instrument);
         instrument.volumeEnvelope[0] = {0, 64};
         instrument.volumeEnvelope[1] = {200, 64};
         instrument.volumePointCount = 2;
         instrument.volumeEnvelopeFlags = EnvelopeOn | EnvelopeSustain;
         // The sustain point lies at tick 200, far beyond the few ticks played, and the envelope
         // is level. The presence of the sustain flag alone lets the position effect reach the
         // panning envelope.
         instrument.volumeSustainPoint = 1;
         s.Cell(0) = {NoteC4, 1, 0, 0, 0};
         s.Cell(1) = {0, 0, 0, EffectEnvelopePosition, 0x30};
       },
       6, EnvelopePanning, {31}},
  };
  for (const TickCase& c : cases) RunCase(c);
}

// Centre: 127 * sqrt(1/2) = 89.8 on each side; 255: 127/16 = 7.9 left, 126.75 right.
TEST_F(TrackerRules, SquareRootPanLaw) {
  const struct {
    int32_t panning, left, right;
  } cases[] = {{128, 89, 89}, {255, 7, 126}, {0, 127, 0}};
  // The expected sides are 127 * sqrt((256 - p) / 256) on the left and 127 * sqrt(p / 256) on the
  // right, cut to whole numbers. Because p ends at 255, the right end keeps a trace on the left,
  // while 0 is fully left.
  for (const auto& c : cases) {
    ScopedSong s;
    s.FirstSample().panning = c.panning;
    s.Cell(0) = {NoteC4, 1, 0, 0, 0};
    ASSERT_TRUE(s.LoadFromXm()) << c.panning;
    RunTicks(s.song, 1);
    EXPECT_EQ(Ch(0).voice->targetLeft, c.left) << c.panning;
    EXPECT_EQ(Ch(0).voice->targetRight, c.right) << c.panning;
  }
}

// The loop's row stays as the next pattern's start until a break replaces it.
TEST_F(TrackerRules, PatternLoopRowCarriesIntoTheNextPattern) {
  ScopedSong s(1, LinearFrequencyTable, 2, 16);
  // The two patterns alternate, so the loop start set in pattern 0 meets the loop end in pattern 1
  // three times: at orders 1, 3 and 5.
  SetOrders(s.song, {0, 1, 0, 1, 0, 1, 0});
  s.Cell(12, 0, 0) = {0, 0, 0, EffectExtended, 0x60};
  s.Cell(15, 0, 0) = {0, 0, 0, EffectPatternBreak, 0x00};
  // Pattern 1 has no loop start of its own, so this jumps to row 12, remembered from pattern 0.
  // The count of two carries over the patterns as well: orders 1 and 3 each jump once, and at
  // order 5 the loop is used up and the pattern plays through.
  s.Cell(3, 0, 1) = {0, 0, 0, EffectExtended, 0x62};
  ASSERT_TRUE(s.LoadFromXm());
  std::vector<std::pair<int32_t, int32_t>> expected;
  // Both ends are included, so the nine calls below add up to 16 + 6 * 4 + 16 + 16 = 72 rows.
  auto add = [&expected](int32_t order, int32_t from, int32_t to) {
    for (int32_t row = from; row <= to; ++row) expected.emplace_back(order, row);
  };
  add(0, 0, 15);
  add(1, 0, 3);
  add(1, 12, 15);
  add(2, 12, 15);
  add(3, 0, 3);
  add(3, 12, 15);
  add(4, 12, 15);
  add(5, 0, 15);
  add(6, 0, 15);
  EXPECT_EQ(PlayRows(s.song, int32_t(expected.size())), expected);

  // A pass is measured by the rules it is played by: these 72 rows, then order 0 again; it
  // ends with the 20 ms block in which the song comes back.
  PlayerSettings settings;
  settings.rules = PlayerRules::Tracker;
  // The limit is one minute of frames. The pass needs 72 * 6 * 882 = 381024 frames, under nine
  // seconds, so it ends by the song's return and not by the limit.
  const PassLength tracker = MeasurePass(s.song, settings, 0, int64_t(60) * 44100);
  const int32_t block = BlockFramesAt(44100);
  EXPECT_TRUE(tracker.returned);
  EXPECT_EQ(tracker.frames, (72 * 6 * 882 / block + 1) * block);
  // Guards against a measurement that ignores the settings it is given: under the default rules
  // the same song must come out at another length.
  EXPECT_NE(MeasurePass(s.song, PlayerSettings{}, 0, int64_t(60) * 44100).frames, tracker.frames);
}

// The tracker field as a file gives it chooses the rules.
TEST(PlayerRulesChoice, QuillmereSongsKeepTheShowsRules) {
  const struct {
    const char* tracker;
    PlayerRules rules;
  } cases[] = {{"Quillmere composer", PlayerRules::Show}, {"FastTracker v2.00", PlayerRules::Tracker}};
  for (const auto& c : cases) {
    Song* song = CreateSong(1, 1);
    AddInstrument(song);
    strcpy(song->trackerName, c.tracker);
    Song* loaded = LoadedFromXm(song);
    // The written song is freed before the check on the loaded one, so a failed load, which leaves
    // the test at once, does not leak it. The loaded copy is separate and is freed at the end of
    // the pass.
    FreeTestSong(song);
    ASSERT_NE(loaded, nullptr) << c.tracker;
    EXPECT_EQ(DefaultRulesFor(loaded), c.rules) << c.tracker;
    FreeTestSong(loaded);
  }
  // Having no song and having default settings are two different defaults: the first gives the
  // tracker's rules, the second does not.
  EXPECT_EQ(DefaultRulesFor(nullptr), PlayerRules::Tracker);
  EXPECT_EQ(PlayerSettings{}.rules, PlayerRules::Show);
}

}  // namespace
