// The loader's instruments and samples on modules built byte by byte: sample counts,
// instrument fields, 8- and 16-bit delta-coded data, loop modes and guard frames.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "support/song_builder.h"
#include "test_loader_fixtures.h"

namespace {

XmSong SongWith(std::vector<XmInstrument> instruments) {
  XmSong song = SmallSong();
  song.instruments = std::move(instruments);
  return song;
}

// An instrument keeps its first 16 samples; the headers and data of the rest (other
// trackers write up to 32, and libopenmpt and libxmp load them) are stepped over, so the
// next instrument is found, and the load says what was left out.
TEST(LoaderInstruments, SamplesPast16AreLeftOut) {
  for (int count : {16, 17, 32}) {
    std::vector<XmSample> samples;
    for (int j = 0; j < count; ++j)
      samples.push_back(SixteenBitSample(std::vector<int16_t>(size_t(j + 1), int16_t(j))));
    XmSong written = SongWith({InstrumentOf(samples), InstrumentOf({SixteenBitSample({5, 6, 7})})});
    Song* song = LoadBytes(WriteXm(written));
    ASSERT_NE(song, nullptr) << count << ": " << LastLoadError();
    EXPECT_EQ(LastLoad().notes, count > 16 ? uint32_t(LoadNoteSamplesDropped) : 0u) << count;
    const Instrument& instrument = song->instruments[0];
    ASSERT_EQ(instrument.sampleCount, 16) << count;
    for (int j = 0; j < 16; ++j) {
      EXPECT_NE(instrument.samples[j], nullptr);
      EXPECT_EQ(instrument.samples[j]->length, uint32_t(j + 1)) << count << ", sample " << j;
      EXPECT_EQ(instrument.samples[j]->data[0], j) << count << ", sample " << j;
    }
    ASSERT_EQ(song->instruments[1].sampleCount, 1) << count;
    EXPECT_EQ(song->instruments[1].samples[0]->length, 3u) << count;
    EXPECT_EQ(song->instruments[1].samples[0]->data[2], 7) << count;
    FreeTestSong(song);
  }
}

TEST(LoaderInstruments, ReadsTheInstrumentFields) {
  XmInstrument written = InstrumentOf({SixteenBitSample({1}), SixteenBitSample({2})});
  for (int note = 0; note < NoteCount; ++note) written.noteSamples[note] = uint8_t(note % 2);
  written.volumeEnvelope = {{0, 64}, {10, 32}, {300, 0}};
  written.panningEnvelope = {{0, 32}};  // one point: the envelope is off
  written.volumeSustainPoint = 1;
  written.volumeLoopStart = 0;
  written.volumeLoopEnd = 2;
  written.panningSustainPoint = 4;
  written.panningLoopStart = 5;
  written.panningLoopEnd = 6;
  written.volumeEnvelopeFlags = EnvelopeOn | EnvelopeSustain | EnvelopeLoop;
  written.panningEnvelopeFlags = EnvelopeOn;
  written.vibratoType = 2;
  written.vibratoSweep = 3;
  written.vibratoDepth = 4;
  written.vibratoRate = 5;
  written.fadeout = 0x9001;  // doubled, kept to 16 bits
  Song* song = LoadBytes(WriteXm(SongWith({written})));
  ASSERT_NE(song, nullptr) << LastLoadError();
  const Instrument& instrument = song->instruments[0];
  EXPECT_EQ(instrument.noteSamples[0], 0);
  EXPECT_EQ(instrument.noteSamples[95], 1);
  EXPECT_EQ(instrument.volumePointCount, 3);
  EXPECT_EQ(instrument.volumeEnvelope[2].position, 300);
  EXPECT_EQ(instrument.volumeEnvelope[1].value, 32);
  EXPECT_EQ(instrument.panningPointCount, 1);
  EXPECT_EQ(instrument.panningEnvelope[0].value, 32);
  EXPECT_EQ(instrument.volumeSustainPoint, 1);
  EXPECT_EQ(instrument.volumeLoopEnd, 2);
  EXPECT_EQ(instrument.panningSustainPoint, 4);
  EXPECT_EQ(instrument.panningLoopStart, 5);
  EXPECT_EQ(instrument.panningLoopEnd, 6);
  EXPECT_EQ(instrument.volumeEnvelopeFlags, EnvelopeOn | EnvelopeSustain | EnvelopeLoop);
  EXPECT_EQ(instrument.panningEnvelopeFlags, 0);
  EXPECT_EQ(instrument.vibratoType, 2);
  EXPECT_EQ(instrument.vibratoSweep, 3);
  EXPECT_EQ(instrument.vibratoDepth, 4);
  EXPECT_EQ(instrument.vibratoRate, 5);
  EXPECT_EQ(instrument.fadeout, 0x2002);
  EXPECT_EQ(instrument.samples[2], nullptr);
  EXPECT_EQ(instrument.samples[15], nullptr);
  FreeTestSong(song);
}

// Header size 29 and no samples: the next instrument follows at once, and the empty
// instrument keeps every field zero.
TEST(LoaderInstruments, EmptyInstrumentsAndCountZero) {
  XmSong written = SongWith({XmInstrument{}, InstrumentOf({SixteenBitSample({7, 8})})});
  written.instruments[0].vibratoDepth = 9;  // not written for an instrument without samples
  std::vector<uint8_t> bytes = WriteXm(written);
  ASSERT_EQ(bytes[InstrumentOffset(written, 0)], 29);
  Song* song = LoadBytes(bytes);
  ASSERT_NE(song, nullptr) << LastLoadError();
  const Instrument& empty = song->instruments[0];
  EXPECT_EQ(empty.sampleCount, 0);
  for (const Sample* slot : empty.samples) EXPECT_EQ(slot, nullptr);
  const Instrument zero = {};
  EXPECT_EQ(
      memcmp(empty.noteSamples, zero.noteSamples, sizeof(Instrument) - offsetof(Instrument, noteSamples)), 0);
  EXPECT_EQ(song->instruments[1].samples[0]->data[1], 8);
  FreeTestSong(song);

  song = LoadBytes(WriteXm(SongWith({})));
  ASSERT_NE(song, nullptr) << LastLoadError();
  EXPECT_EQ(song->instrumentCount, 0);
  EXPECT_EQ(song->instruments, nullptr);
  FreeTestSong(song);
}

// The sample headers start at the instrument's start plus its header size, as the
// format's writers store them, and the fields the size does not reach count as zero. A
// size below the 29 bytes always read counts as 29. libopenmpt finds the samples at every
// size from 29 up in the same files.
TEST(LoaderInstruments, HeaderSizeLocatesTheSampleHeaders) {
  XmInstrument first = InstrumentOf({SixteenBitSample({3, 4})});
  first.noteSamples[10] = 1;  // header offset 43
  first.vibratoDepth = 6;     // header offset 237
  first.fadeout = 0x100;      // header offset 239
  XmSong written = SongWith({first, InstrumentOf({SixteenBitSample({5, 6, 7})})});
  const std::vector<uint8_t> whole = WriteXm(written);
  const size_t start = InstrumentOffset(written, 0);
  struct Case {
    uint32_t size;                   // the header size field
    size_t stored;                   // header bytes the file holds before the sample header
    bool noteMap, vibrato, fadeout;  // the fields within the header
  };
  const Case cases[] = {
      {0, 29, false, false, false}, {4, 29, false, false, false},  {29, 29, false, false, false},
      {44, 44, true, false, false}, {238, 238, true, true, false}, {241, 241, true, true, true},
      {243, 243, true, true, true}, {263, 263, true, true, true},  {300, 300, true, true, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = whole;
    if (c.stored < InstrumentHeaderSize) {
      bytes.erase(bytes.begin() + start + c.stored, bytes.begin() + start + InstrumentHeaderSize);
    } else {
      bytes.insert(bytes.begin() + start + InstrumentHeaderSize, c.stored - InstrumentHeaderSize, 0xEE);
    }
    PutU32(bytes, start, c.size);
    Song* song = LoadBytes(bytes);
    ASSERT_NE(song, nullptr) << c.size << ": " << LastLoadError();
    EXPECT_EQ(LastLoad().notes, 0u) << c.size;
    const Instrument& instrument = song->instruments[0];
    ASSERT_EQ(instrument.sampleCount, 1) << c.size;
    EXPECT_EQ(instrument.samples[0]->length, 2u) << c.size;
    EXPECT_EQ(instrument.samples[0]->data[1], 4) << c.size;
    EXPECT_EQ(instrument.noteSamples[10], c.noteMap ? 1 : 0) << c.size;
    EXPECT_EQ(instrument.vibratoDepth, c.vibrato ? 6 : 0) << c.size;
    EXPECT_EQ(instrument.fadeout, c.fadeout ? 0x200 : 0) << c.size;
    ASSERT_EQ(song->instruments[1].sampleCount, 1) << c.size;
    EXPECT_EQ(song->instruments[1].samples[0]->length, 3u) << c.size;
    EXPECT_EQ(song->instruments[1].samples[0]->data[2], 7) << c.size;
    FreeTestSong(song);
  }
}

// Raw sample bytes after the headers that WriteXm made for samples of these frame counts.
std::vector<uint8_t> WithRawSampleData(const XmSong& written, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes = WriteXm(written);
  const size_t at = SampleDataOffset(written, 0);
  bytes.resize(at);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

TEST(LoaderSamples, EightBitDeltasBecomeTheHighByteOfEachFrame) {
  XmSample eight = SixteenBitSample(std::vector<int16_t>(5));
  eight.sixteenBit = false;
  XmSong written = SongWith({InstrumentOf({eight})});
  // Deltas 1, 127, 1 (wraps to -128), 0xFF (-1 gives 127), 0x81.
  Song* song = LoadBytes(WithRawSampleData(written, {0x01, 0x7F, 0x01, 0xFF, 0x81}));
  ASSERT_NE(song, nullptr) << LastLoadError();
  const Sample& sample = *song->instruments[0].samples[0];
  EXPECT_EQ(sample.bits, 16);
  EXPECT_EQ(sample.length, 5u);
  EXPECT_EQ(sample.data[0], 1 * 256);
  EXPECT_EQ(sample.data[1], -128 * 256);  // 1 + 127 = 128 wraps to -128
  EXPECT_EQ(sample.data[2], -127 * 256);
  EXPECT_EQ(sample.data[3], -128 * 256);
  EXPECT_EQ(sample.data[4], 1 * 256);  // -128 + 0x81 (-127) = -255 wraps to 1
  for (int i = 5; i < 5 + SampleGuardFrames; ++i) EXPECT_EQ(sample.data[i], 0) << i;
  FreeTestSong(song);
}

// Odd byte counts of a 16-bit sample are halved rounding down, and the odd byte after
// the last frame is skipped: the next sample's data starts at the declared end.
TEST(LoaderSamples, SixteenBitOddByteCounts) {
  XmSample sixteen = SixteenBitSample({0, 0});
  sixteen.loopType = 1;
  XmSample eight = SixteenBitSample({0, 0});
  eight.sixteenBit = false;
  XmSong written = SongWith({InstrumentOf({sixteen, eight}), InstrumentOf({SixteenBitSample({9, 10})})});
  std::vector<uint8_t> data = {0x34, 0x12, 0x01, 0x00, 0x05, 0x02, 0x00, 0x03};
  const std::vector<uint8_t> last = WriteXm(written);
  // The second instrument as written, after the first instrument's data.
  data.insert(data.end(), last.begin() + InstrumentOffset(written, 1), last.end());
  std::vector<uint8_t> bytes = WithRawSampleData(written, data);
  const size_t header = SampleHeaderOffset(written, 0, 0);
  PutU32(bytes, header, 5);      // length 5 bytes: 2 frames
  PutU32(bytes, header + 4, 1);  // loop start 1 byte: frame 0
  PutU32(bytes, header + 8, 3);  // loop length 3 bytes: 1 frame
  PutU32(bytes, SampleHeaderOffset(written, 0, 1), 3);
  Song* song = LoadBytes(bytes);
  ASSERT_NE(song, nullptr) << LastLoadError();
  EXPECT_EQ(LastLoad().notes, 0u);
  const Sample& first = *song->instruments[0].samples[0];
  EXPECT_EQ(first.length, 2u);
  EXPECT_EQ(first.loopStart, 0u);
  EXPECT_EQ(first.loopLength, 1u);
  EXPECT_EQ(first.loopMode, LoopForward);
  EXPECT_EQ(first.data[0], 0x1234);
  EXPECT_EQ(first.data[1], 0x1234);  // decoded 0x1235, then the loop's guard copy of frame 0
  EXPECT_EQ(first.data[2], 0);
  const Sample& second = *song->instruments[0].samples[1];
  ASSERT_EQ(second.length, 3u);
  EXPECT_EQ(second.data[0], 0x02 * 256);  // after the odd fifth byte
  EXPECT_EQ(second.data[1], 0x02 * 256);
  EXPECT_EQ(second.data[2], 0x05 * 256);
  // Every later instrument is read from its own place.
  ASSERT_EQ(song->instruments[1].sampleCount, 1);
  EXPECT_EQ(song->instruments[1].samples[0]->data[1], 10);
  FreeTestSong(song);
}

struct LoopCase {
  const char* name;
  uint8_t type;            // the file's type bits
  uint32_t start, length;  // loop in frames, as written
  uint8_t mode;            // expected
  uint32_t loopStart, loopLength;
  int16_t guard;  // expected frame at loopStart + loopLength
};

// Ten frames 100, 200, ... 1000; where the loop ends, the guard frame.
TEST(LoaderSamples, LoopModesAndGuardFrames) {
  const LoopCase cases[] = {
      {"no loop", 0, 2, 5, LoopNone, 0, 10, 0},
      {"forward", 1, 2, 5, LoopForward, 2, 5, 300},
      {"ping-pong", 2, 2, 5, LoopPingPong, 2, 5, 700},
      {"both bits: ping-pong", 3, 2, 5, LoopPingPong, 2, 5, 700},
      {"loop length 0", 1, 2, 0, LoopNone, 0, 10, 0},
      {"forward to the end", 1, 0, 10, LoopForward, 0, 10, 100},
      {"ping-pong to the end", 2, 4, 6, LoopPingPong, 4, 6, 1000},
      {"ends past the end", 1, 6, 20, LoopForward, 6, 4, 700},
      {"ends far past the end", 2, 3, 0x7FFFFFF0u, LoopPingPong, 3, 7, 1000},
      {"starts at the end", 1, 10, 4, LoopNone, 0, 10, 0},
      {"starts past the end", 2, 0xFFFFFFF0u, 0x20, LoopNone, 0, 10, 0},
  };
  for (const LoopCase& c : cases) {
    XmSample written;
    for (int i = 1; i <= 10; ++i) written.frames.push_back(int16_t(i * 100));
    written.loopType = c.type;
    std::vector<uint8_t> bytes = WriteXm(SongWith({InstrumentOf({written})}));
    const size_t header = SampleHeaderOffset(SongWith({InstrumentOf({written})}), 0, 0);
    PutU32(bytes, header + 4, c.start * 2);
    PutU32(bytes, header + 8, c.length * 2);
    Song* song = LoadBytes(bytes);
    ASSERT_NE(song, nullptr) << c.name << ": " << LastLoadError();
    const Sample& sample = *song->instruments[0].samples[0];
    EXPECT_EQ(sample.loopMode, c.mode) << c.name;
    EXPECT_EQ(sample.loopStart, c.loopStart) << c.name;
    EXPECT_EQ(sample.loopLength, c.loopLength) << c.name;
    EXPECT_EQ(sample.data[c.loopStart + c.loopLength], c.guard) << c.name;
    for (uint32_t i = 0; i < 10; ++i) {
      if (i == c.loopStart + c.loopLength) continue;  // the guard copy
      EXPECT_EQ(sample.data[i], int(i + 1) * 100) << c.name << " frame " << i;
    }
    for (int i = 11; i < 10 + SampleGuardFrames; ++i)
      EXPECT_EQ(sample.data[i], 0) << c.name << " frame " << i;
    FreeTestSong(song);
  }
}

TEST(LoaderSamples, LengthZeroHasNoData) {
  XmSample empty;
  empty.loopType = 1;
  XmSong written = SongWith({InstrumentOf({empty, SixteenBitSample({9})})});
  Song* song = LoadBytes(WriteXm(written));
  ASSERT_NE(song, nullptr) << LastLoadError();
  const Sample& sample = *song->instruments[0].samples[0];
  EXPECT_EQ(sample.data, nullptr);
  EXPECT_EQ(sample.length, 0u);
  EXPECT_EQ(sample.loopLength, 0u);
  EXPECT_EQ(sample.loopMode, LoopNone);
  EXPECT_EQ(sample.bits, 16);
  EXPECT_EQ(song->instruments[0].samples[1]->data[0], 9);
  FreeTestSong(song);
}

TEST(LoaderSamples, SampleHeaderFields) {
  XmSample written = SixteenBitSample({1, 2, 3});
  written.volume = 40;
  written.finetune = -16;
  written.panning = 200;
  written.relativeNote = -12;
  Song* song = LoadBytes(WriteXm(SongWith({InstrumentOf({written})})));
  ASSERT_NE(song, nullptr) << LastLoadError();
  const Sample& sample = *song->instruments[0].samples[0];
  EXPECT_EQ(sample.volume, 40);
  EXPECT_EQ(sample.finetune, -16);
  EXPECT_EQ(sample.panning, 200);
  EXPECT_EQ(sample.relativeNote, -12);
  FreeTestSong(song);
}

}  // namespace
