// Built songs written as XM bytes and read back by the loader keep every field the
// tests set, so a fault in the writing cannot make a test play some other song.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "music/effects.h"
#include "music/loader.h"
#include "support/song_builder.h"
#include "support/song_xm.h"

namespace {

// Frames that change every step, by steps large and small, across zero.
void FillFrames(const Sample* sample, int32_t seed) {
  int16_t* data = const_cast<Sample*>(sample)->data;
  // The remainder folds a steady rise of 7919 per frame, which mixes moderate steps with large
  // drops. With seed 11, frames 0 and 1 are -29989 and -22070, and from frame 7 to 8 the value
  // falls from 25444 to -26637.
  for (uint32_t i = 0; i < sample->length; ++i) data[i] = int16_t((int32_t(i) * 7919 + seed) % 60000 - 30000);
}

// Every field the file holds set away from the builder's and the writer's defaults.
Song* RichSong() {
  // Three channels and three patterns of 32 rows. Patterns 1 and 2 get other lengths below, so no
  // two patterns agree, and 256 rows need more than one byte in the file.
  Song* song = CreateSong(3, 3, 32, 0);
  strcpy(song->title, "round trip");
  strcpy(song->trackerName, "OpenMPT 1.20.01.00");
  song->defaultSpeed = 5;
  song->defaultBpm = 140;
  SetOrders(song, {2, 0, 1, 0});
  song->restartPosition = 1;
  ResizePattern(song, 1, 16);
  ResizePattern(song, 2, 256);
  // An XM pattern can leave out the empty fields of a cell. These cells run from one with a single
  // field set to one with all five, and the one at row 255 of channel 2 is the last of its
  // pattern.
  CellAt(song, 0, 0, 0) = {49, 1, 0x30, EffectVibrato, 0x48};
  CellAt(song, 0, 5, 2) = {KeyOffNote, 0, 0, 0, 0};
  CellAt(song, 1, 15, 1) = {96, 2, 0xFF, 0x21, 0xFF};
  CellAt(song, 2, 255, 2) = {0, 0, 0, EffectExtended, 0xD3};
  CellAt(song, 2, 7, 0) = {0, 0, 0xC4, 0, 0};

  // length, loop mode, loop start and length, volume, finetune, panning, relative note
  const SampleShape looped = {300, LoopForward, 20, 180, 40, -16, 10, -5};
  // The first loop ends at 20 + 180 = 200, inside its 300 frames; this one ends at 3 + 74 = 77,
  // exactly at the sample's end. Volume 0, finetune 127 and panning 255 are the ends of their
  // ranges.
  const SampleShape pingPong = {77, LoopPingPong, 3, 74, 0, 127, 255, 95};
  Instrument& first = AddInstrument(song, {looped, pingPong});
  strcpy(first.name, "lead");
  strcpy(const_cast<Sample*>(first.samples[0])->name, "lead body");
  FillFrames(first.samples[0], 11);
  FillFrames(first.samples[1], -4000);
  // Every third note, from index 0, plays sample 1 and the others sample 0, so a map shifted by
  // one entry does not match.
  for (int32_t n = 0; n < NoteCount; ++n) first.noteSamples[n] = uint8_t(n % 3 == 0);
  const EnvelopePoint volume[] = {{0, 64}, {4, 20}, {30, 50}, {300, 0}};
  std::copy(std::begin(volume), std::end(volume), first.volumeEnvelope);
  first.volumePointCount = 4;
  first.volumeSustainPoint = first.volumeLoopStart = 1;
  first.volumeLoopEnd = 3;
  first.volumeEnvelopeFlags = EnvelopeOn | EnvelopeSustain | EnvelopeLoop;
  // All twelve points, each field a value of its own.
  for (int32_t p = 0; p < MaxEnvelopePoints; ++p)
    first.panningEnvelope[p] = {uint16_t(p * 9), uint16_t(64 - p * 5)};
  first.panningPointCount = MaxEnvelopePoints;
  // The sustain point is set although the flags below leave EnvelopeSustain off: the index has to
  // survive without its flag.
  first.panningSustainPoint = 11;
  first.panningLoopStart = 2;
  first.panningLoopEnd = 9;
  first.panningEnvelopeFlags = EnvelopeOn | EnvelopeLoop;
  first.vibratoType = 2;
  first.vibratoSweep = 10;
  first.vibratoDepth = 6;
  first.vibratoRate = 20;
  // The file holds half of this value, so fadeouts here have to be even; an odd one would lose its
  // last bit.
  first.fadeout = 1234;

  SampleShape plain;
  plain.length = 5;
  plain.frameValue = -32768;
  Instrument& second = AddInstrument(song, {plain});
  second.fadeout = 65534;
  return song;
}

// Compares one sample field by field, with where naming it in the messages. A failed assertion on
// data ends only this function, and the caller goes on to the next sample.
void ExpectSameSample(const Sample& built, const Sample& loaded, const std::string& where) {
  EXPECT_EQ(loaded.length, built.length) << where;
  EXPECT_EQ(loaded.loopMode, built.loopMode) << where;
  EXPECT_EQ(loaded.loopStart, built.loopStart) << where;
  EXPECT_EQ(loaded.loopLength, built.loopLength) << where;
  EXPECT_EQ(loaded.volume, built.volume) << where;
  EXPECT_EQ(loaded.finetune, built.finetune) << where;
  EXPECT_EQ(loaded.panning, built.panning) << where;
  EXPECT_EQ(loaded.relativeNote, built.relativeNote) << where;
  EXPECT_STREQ(loaded.name, built.name) << where;
  ASSERT_NE(loaded.data, nullptr) << where;
  // The loader copies a forward loop's first frame after its end, for the mixer to
  // interpolate across the wrap; a loop ending inside the data loses that frame to it.
  std::vector<int16_t> expected(built.data, built.data + built.length);
  // For the looped sample this is 200, so frame 200 is expected to hold built frame 20. When the
  // loop ends at the sample's length, the copied frame lies behind the compared range and nothing
  // is replaced.
  const uint32_t loopEnd = built.loopStart + built.loopLength;
  if (built.loopMode == LoopForward && loopEnd < built.length)
    expected[loopEnd] = built.data[built.loopStart];
  EXPECT_EQ(std::vector<int16_t>(loaded.data, loaded.data + loaded.length), expected) << where;
}

void ExpectSamePoints(const EnvelopePoint* built, const EnvelopePoint* loaded, int32_t count,
                      const std::string& where) {
  for (int32_t p = 0; p < count; ++p) {
    EXPECT_EQ(loaded[p].position, built[p].position) << where << " point " << p;
    EXPECT_EQ(loaded[p].value, built[p].value) << where << " point " << p;
  }
}

void ExpectSameInstrument(const Instrument& built, const Instrument& loaded, const std::string& where) {
  EXPECT_STREQ(loaded.name, built.name) << where;
  // A wrong count has to stop here, because the loop indexes both sample lists by the built count.
  ASSERT_EQ(loaded.sampleCount, built.sampleCount) << where;
  for (int32_t s = 0; s < built.sampleCount; ++s)
    ExpectSameSample(*built.samples[s], *loaded.samples[s], where + " sample " + std::to_string(s));
  EXPECT_EQ(std::vector<uint8_t>(loaded.noteSamples, loaded.noteSamples + NoteCount),
            std::vector<uint8_t>(built.noteSamples, built.noteSamples + NoteCount))
      << where;
  EXPECT_EQ(loaded.volumePointCount, built.volumePointCount) << where;
  EXPECT_EQ(loaded.panningPointCount, built.panningPointCount) << where;
  ExpectSamePoints(built.volumeEnvelope, loaded.volumeEnvelope, built.volumePointCount, where + " volume");
  ExpectSamePoints(built.panningEnvelope, loaded.panningEnvelope, built.panningPointCount,
                   where + " panning");
  EXPECT_EQ(loaded.volumeSustainPoint, built.volumeSustainPoint) << where;
  EXPECT_EQ(loaded.volumeLoopStart, built.volumeLoopStart) << where;
  EXPECT_EQ(loaded.volumeLoopEnd, built.volumeLoopEnd) << where;
  EXPECT_EQ(loaded.panningSustainPoint, built.panningSustainPoint) << where;
  EXPECT_EQ(loaded.panningLoopStart, built.panningLoopStart) << where;
  EXPECT_EQ(loaded.panningLoopEnd, built.panningLoopEnd) << where;
  EXPECT_EQ(loaded.volumeEnvelopeFlags, built.volumeEnvelopeFlags) << where;
  EXPECT_EQ(loaded.panningEnvelopeFlags, built.panningEnvelopeFlags) << where;
  EXPECT_EQ(loaded.vibratoType, built.vibratoType) << where;
  EXPECT_EQ(loaded.vibratoSweep, built.vibratoSweep) << where;
  EXPECT_EQ(loaded.vibratoDepth, built.vibratoDepth) << where;
  EXPECT_EQ(loaded.vibratoRate, built.vibratoRate) << where;
  EXPECT_EQ(loaded.fadeout, built.fadeout) << where;
}

// Cells compared as their five bytes, pattern by pattern.
std::vector<uint8_t> CellBytes(const Pattern& pattern, int16_t channels) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(pattern.cells);
  // The channel count comes from the caller, who passes each song's own. 256 rows of 3 channels
  // make 256 * 3 * 5 = 3840 bytes.
  return std::vector<uint8_t>(bytes, bytes + size_t(pattern.rows) * size_t(channels) * sizeof(PatternCell));
}

// Plain values use EXPECT, so one run lists all that differ. The order, pattern, row and
// instrument counts use ASSERT, because the ranges and loops after them read both songs by those
// numbers.
void ExpectSameSong(const Song* built, const Song* loaded) {
  EXPECT_STREQ(loaded->title, built->title);
  EXPECT_STREQ(loaded->trackerName, built->trackerName);
  EXPECT_EQ(loaded->channelCount, built->channelCount);
  EXPECT_EQ(loaded->songFlags, built->songFlags);
  EXPECT_EQ(loaded->defaultSpeed, built->defaultSpeed);
  EXPECT_EQ(loaded->defaultBpm, built->defaultBpm);
  EXPECT_EQ(loaded->initialGlobalVolume, built->initialGlobalVolume);
  EXPECT_EQ(loaded->restartPosition, built->restartPosition);
  ASSERT_EQ(loaded->songLength, built->songLength);
  EXPECT_EQ(std::vector<uint8_t>(loaded->orderTable, loaded->orderTable + loaded->songLength),
            std::vector<uint8_t>(built->orderTable, built->orderTable + built->songLength));
  EXPECT_EQ(loaded->usedPatternCount, built->usedPatternCount);
  ASSERT_EQ(loaded->patternCount, built->patternCount);
  for (int32_t p = 0; p < built->patternCount; ++p) {
    ASSERT_EQ(loaded->patterns[p].rows, built->patterns[p].rows) << "pattern " << p;
    EXPECT_EQ(CellBytes(loaded->patterns[p], loaded->channelCount),
              CellBytes(built->patterns[p], built->channelCount))
        << "pattern " << p;
  }
  ASSERT_EQ(loaded->instrumentCount, built->instrumentCount);
  for (int32_t i = 0; i < built->instrumentCount; ++i)
    ExpectSameInstrument(built->instruments[i], loaded->instruments[i],
                         "instrument " + std::to_string(i + 1));
}

// The loader builds a second song, so both are freed here. A failed assertion inside
// ExpectSameSong returns only from there, and the two calls still run.
TEST(SongXm, LoadedSongKeepsEveryFieldTheBuiltOneSets) {
  Song* built = RichSong();
  Song* loaded = LoadedFromXm(built);
  ASSERT_NE(loaded, nullptr);
  ExpectSameSong(built, loaded);
  FreeTestSong(loaded);
  FreeTestSong(built);
}

// The file's own forms where they differ from the records, which the loader alone would
// not show (it keeps a note of 255 as the key-off too): the key-off note and the
// halved fadeout.
TEST(SongXm, RecordsTakeTheFilesForms) {
  Song* built = RichSong();
  const XmSong written = XmSongOf(built);
  ASSERT_EQ(written.patterns.size(), 3u);
  // Cells lie row by row, so row 5, channel 2 of 3 channels is index 5 * 3 + 2 = 17, where
  // RichSong put KeyOffNote.
  EXPECT_EQ(written.patterns[0].cells[5 * 3 + 2].note, 97);
  ASSERT_EQ(written.instruments.size(), 2u);
  EXPECT_EQ(written.instruments[0].fadeout, 617);
  EXPECT_EQ(written.instruments[1].fadeout, 32767);
  FreeTestSong(built);
}

TEST(SongXm, ScopedSongPlaysTheLoadedSong) {
  ScopedSong s(2);
  s.Cell(3, 1) = {49, 1, 0, 0, 0};
  // Kept only to compare addresses: after the load, s.song and the player's song must both be the
  // new one, and Cell must reach its patterns.
  const Song* built = s.song;
  ASSERT_TRUE(s.LoadFromXm());
  EXPECT_NE(s.song, built);
  EXPECT_EQ(TestPlayer().song, s.song);
  EXPECT_EQ(s.Cell(3, 1).note, 49);
  EXPECT_EQ(s.song->channelCount, 2);
}

}  // namespace
