// The loader on modules built byte by byte: the header, what it refuses and why,
// files that end early, and the packed and unpacked pattern cells.
#include <gtest/gtest.h>

#include <string>

#include "support/song_builder.h"
#include "music/memory_file.h"
#include "music/playback.h"
#include "music/song_path.h"
#include "music/song_file.h"
#include "test_loader_fixtures.h"

namespace {

struct LoadOutcome {
  Song* song;
  std::string error;
};

LoadOutcome Load(const std::vector<uint8_t>& bytes) {
  Song* song = LoadBytes(bytes);
  return {song, LastLoadError()};
}

TEST(LoaderHeader, ReadsTheSongFields) {
  XmSong written = SmallSong();
  written.flags = 0;
  written.name = "Small Song";
  written.instruments[1].name = "second";
  written.instruments[0].samples[0].name = "ramp";
  Song* song = LoadBytes(WriteXm(written));
  ASSERT_NE(song, nullptr) << LastLoadError();
  EXPECT_STREQ(LastLoadError(), "");
  EXPECT_EQ(song->channelCount, 4);
  EXPECT_EQ(song->songLength, 3);
  EXPECT_EQ(song->restartPosition, 1);
  EXPECT_EQ(song->songFlags, 0);
  EXPECT_EQ(song->defaultSpeed, 3);
  EXPECT_EQ(song->defaultBpm, 140);
  EXPECT_EQ(song->orderTable[1], 1);
  EXPECT_EQ(song->usedPatternCount, 2);
  EXPECT_EQ(song->patternCount, 2);
  EXPECT_EQ(song->instrumentCount, 2);
  EXPECT_EQ(song->initialGlobalVolume, 64);
  EXPECT_EQ(song->patterns[0].rows, 16);
  EXPECT_EQ(song->patterns[1].rows, 32);
  EXPECT_EQ(song->filePatternCount, 2);
  EXPECT_EQ(song->formatVersion, 0x0104);
  EXPECT_STREQ(song->title, "Small Song");
  EXPECT_EQ(std::string(song->trackerName).rfind("Quillmere", 0), 0u) << song->trackerName;
  EXPECT_STREQ(song->instruments[1].name, "second");
  EXPECT_STREQ(song->instruments[0].samples[0]->name, "ramp");
  EXPECT_EQ(song->instruments[0].samples[0]->stored.length, 400u);  // 200 16-bit frames
  EXPECT_EQ(song->instruments[0].samples[0]->length, 200u);
  EXPECT_EQ(LastLoad().notes, 0u);
  EXPECT_TRUE(FreeTestSong(song));
}

TEST(LoaderHeader, LoadsTheEmbeddedSongThroughTheMemoryFile) {
  SetFileCallbacks(MemoryOpen, MemoryClose, MemoryRead, MemorySeek, MemoryTell);
  Song* song = LoadSong("song");
  ASSERT_NE(song, nullptr) << LastLoadError();
  EXPECT_EQ(song->channelCount, 4);
  EXPECT_EQ(song->songLength, 24);
  EXPECT_EQ(song->patternCount, 15);
  EXPECT_EQ(song->instrumentCount, 11);
  EXPECT_EQ(song->defaultSpeed, 3);
  EXPECT_EQ(song->defaultBpm, 140);
  FreeTestSong(song);
}

TEST(LoaderHeader, RefusesWhatIsNotAnXmModule) {
  const std::vector<uint8_t> good = WriteXm(SmallSong());
  struct Case {
    const char* name;
    size_t at;
    uint8_t byte;
  };
  const Case cases[] = {
      {"no trailing space", 16, 'X'},
      {"lower case", 0, 'e'},
      {"colon missing", 15, ' '},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    bytes[c.at] = c.byte;
    LoadOutcome result = Load(bytes);
    EXPECT_EQ(result.song, nullptr) << c.name;
    EXPECT_EQ(result.error, "not an XM module") << c.name;
  }
  EXPECT_EQ(Load(std::vector<uint8_t>(good.begin(), good.begin() + 16)).error, "not an XM module");
  EXPECT_EQ(Load({}).error, "not an XM module");
}

TEST(LoaderHeader, CannotOpenWithoutCallbacksOrFile) {
  SetFileCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(LoadSong("fixture"), nullptr);
  const LoadResult missing = LoadSongFromPath("/nonexistent/quillmere/song.xm");
  EXPECT_EQ(missing.song, nullptr);
  EXPECT_EQ(missing.error, LoadCannotOpen);
  EXPECT_STRNE(missing.reason, "");
  const ByteSource unreadable = {nullptr, 100, nullptr, nullptr};
  EXPECT_EQ(LoadSongFromSource(unreadable, LoadOptions{}).error, LoadCannotOpen);
  EXPECT_EQ(LoadSongFromMemory(nullptr, 1000, LoadOptions{}).error, LoadNotXm);
}

// Counts the records cannot hold are refused; a song length past the order table is cut.
TEST(LoaderHeader, CountsOutsideWhatTheRecordsHold) {
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
    const char* error;  // null: loads
  };
  const Case cases[] = {
      {"32 channels", ChannelCountOffset, 32, nullptr},
      {"33 channels", ChannelCountOffset, 33, "more than 32 channels"},
      {"65535 channels", ChannelCountOffset, 65535, "more than 32 channels"},
      {"no channels", ChannelCountOffset, 0, "no channels"},
      {"song length 256", SongLengthOffset, 256, nullptr},
      {"song length 300", SongLengthOffset, 300, nullptr},
      {"song length 65535", SongLengthOffset, 65535, nullptr},
      {"song length 0", SongLengthOffset, 0, nullptr},
  };
  for (const Case& c : cases) {
    XmSong written = SmallSong();
    written.patterns.clear();  // the channel count changes the size of every cell block
    written.orders.assign(256, 0);
    written.orders[255] = 3;
    std::vector<uint8_t> bytes = WriteXm(written);
    PutU16(bytes, c.at, c.value);
    LoadOutcome result = Load(bytes);
    if (c.error) {
      EXPECT_EQ(result.song, nullptr) << c.name;
      EXPECT_EQ(result.error, c.error) << c.name;
      continue;
    }
    ASSERT_NE(result.song, nullptr) << c.name << ": " << result.error;
    if (c.at == SongLengthOffset) {
      EXPECT_EQ(result.song->songLength, c.value > 256 ? 256 : int32_t(c.value)) << c.name;
      // Patterns up to the highest one the used orders name.
      EXPECT_EQ(result.song->patternCount, c.value >= 256 ? 4 : (c.value ? 1 : 0)) << c.name;
    }
    FreeTestSong(result.song);
  }
}

TEST(LoaderHeader, InstrumentsPastTheLast128AreNotRead) {
  XmSong written = SmallSong();
  written.instruments.resize(130, InstrumentOf({SixteenBitSample({5, 6, 7})}));
  Song* song = LoadBytes(WriteXm(written));
  ASSERT_NE(song, nullptr) << LastLoadError();
  EXPECT_EQ(song->instrumentCount, 128);
  EXPECT_EQ(song->instruments[127].sampleCount, 1);
  EXPECT_EQ(song->instruments[127].samples[0]->data[2], 7);
  FreeTestSong(song);
}

// A cut module header or order table refuses the file; wherever else it ends, what it
// holds plays: missing rows are empty, missing instruments and samples silent, and the
// load carries the note that it ends early.
TEST(LoaderTruncation, RefusesCutHeadersPlaysWhatTheRestHolds) {
  const XmSong written = SmallSong();
  const std::vector<uint8_t> whole = WriteXm(written);
  const size_t instruments = InstrumentOffset(written, 0);
  const size_t secondInstrument = InstrumentOffset(written, 1);
  const size_t firstData = SampleDataOffset(written, 0);
  const size_t firstCells = FirstPatternOffset + 9;
  const size_t secondPattern =
      firstCells + (whole[FirstPatternOffset + 7] | whole[FirstPatternOffset + 8] << 8);
  enum Kept { Nothing, FirstCell, FirstPattern, AllButLastCell, Patterns, FirstFrames, FirstInstrument };
  struct Case {
    const char* name;
    size_t size;
    const char* error;  // null: loads
    Kept kept;
  };
  const Case cases[] = {
      {"identification", 10, "not an XM module", Nothing},
      {"in the header", 70, "file ends early", Nothing},
      {"in the order table", 300, "file ends early", Nothing},
      {"before the patterns", FirstPatternOffset, nullptr, Nothing},
      {"in a pattern header", FirstPatternOffset + 5, nullptr, Nothing},
      {"in the first pattern's data", firstCells + 5, nullptr, FirstCell},
      {"between the patterns", secondPattern, nullptr, FirstPattern},
      {"in the last pattern", instruments - 1, nullptr, AllButLastCell},
      {"before the instruments", instruments, nullptr, Patterns},
      {"in an instrument header", instruments + 100, nullptr, Patterns},
      {"in sample data", firstData + 101, nullptr, FirstFrames},
      {"before the second instrument", secondInstrument, nullptr, FirstInstrument},
  };
  for (const Case& c : cases) {
    LoadOutcome result = Load(std::vector<uint8_t>(whole.begin(), whole.begin() + c.size));
    if (c.error) {
      EXPECT_EQ(result.song, nullptr) << c.name;
      EXPECT_EQ(result.error, c.error) << c.name;
      continue;
    }
    ASSERT_NE(result.song, nullptr) << c.name << ": " << result.error;
    EXPECT_EQ(LastLoad().notes & LoadNoteEndsEarly, uint32_t(LoadNoteEndsEarly)) << c.name;
    Song* song = result.song;
    ASSERT_EQ(song->patternCount, 2) << c.name;
    const Pattern& first = song->patterns[0];
    const Pattern& second = song->patterns[1];
    EXPECT_EQ(first.rows, c.kept == Nothing ? 64 : 16) << c.name;
    EXPECT_EQ(first.cells[0].note, c.kept == Nothing ? 0 : 49) << c.name;
    EXPECT_EQ(first.cells[5].note, c.kept >= FirstPattern ? KeyOffNote : 0) << c.name;
    EXPECT_EQ(second.rows, c.kept >= AllButLastCell ? 32 : 64) << c.name;
    EXPECT_EQ(second.cells[4 * 31 + 3].note, c.kept >= Patterns ? 61 : 0) << c.name;
    ASSERT_EQ(song->instrumentCount, 2) << c.name;
    EXPECT_EQ(song->instruments[1].sampleCount, 0) << c.name;
    EXPECT_EQ(song->instruments[1].samples[0], nullptr) << c.name;
    const Instrument& instrument = song->instruments[0];
    if (c.kept == FirstFrames) {
      // 101 bytes of a 16-bit sample: the 50 whole frames the file holds.
      ASSERT_EQ(instrument.sampleCount, 1);
      EXPECT_EQ(instrument.samples[0]->length, 50u);
      EXPECT_EQ(instrument.samples[0]->loopLength, 50u);
      EXPECT_EQ(instrument.samples[0]->data[49], 49 * 100 - 10000);
      EXPECT_EQ(instrument.samples[0]->data[50], 0);
    } else if (c.kept == FirstInstrument) {
      EXPECT_EQ(instrument.samples[0]->length, 200u);
    } else {
      for (int j = 0; j < instrument.sampleCount; ++j) EXPECT_EQ(instrument.samples[j]->length, 0u) << c.name;
    }
    FreeTestSong(song);
  }
}

std::vector<PatternCell> CellsOf(const Song* song, int32_t pattern) {
  const Pattern& p = song->patterns[pattern];
  return std::vector<PatternCell>(p.cells, p.cells + p.rows * song->channelCount);
}

bool SameCell(const PatternCell& a, const PatternCell& b) {
  return a.note == b.note && a.instrument == b.instrument && a.volumeColumn == b.volumeColumn &&
         a.effect == b.effect && a.effectParam == b.effectParam;
}

// Two channels, two rows: every form a cell can take, read back field by field.
TEST(LoaderPatterns, PackedAndUnpackedCells) {
  XmSong written = SmallSong();
  written.channels = 2;
  written.orders = {0};
  const std::vector<uint8_t> packed = {
      0x80,                                // mask without fields: an empty cell in one byte
      0x00, 0x02, 0x10, 0x0A, 0x0F,        // unpacked, note 0: still four bytes follow
      0x9F, 97,   128,  0x20, 0x01, 0x02,  // key off; instrument 128 stays
      0x83, 12,   129,                     // note and instrument; 129 becomes none
  };
  Song* song = LoadBytes(WithRawPattern(written, 2, packed));
  ASSERT_NE(song, nullptr) << LastLoadError();
  const std::vector<PatternCell> expected = {
      {0, 0, 0, 0, 0}, {0, 2, 0x10, 0x0A, 0x0F}, {KeyOffNote, 128, 0x20, 0x01, 0x02}, {12, 0, 0, 0, 0}};
  const std::vector<PatternCell> cells = CellsOf(song, 0);
  ASSERT_EQ(cells.size(), expected.size());
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_TRUE(SameCell(cells[i], expected[i])) << "cell " << i;
  // The instruments after the pattern are found, so the cells took exactly their bytes.
  ASSERT_EQ(song->instrumentCount, 2);
  EXPECT_EQ(song->instruments[0].samples[0]->length, 200u);
  FreeTestSong(song);
}

TEST(LoaderPatterns, UnpackedCellsAndMasksSelectingSomeFields) {
  XmSong written = SmallSong();
  written.channels = 1;
  written.orders = {0};
  const std::vector<uint8_t> packed = {
      0x81, 50,                      // note only
      0x8C, 0x05, 0x33,              // volume column and effect
      0x90, 0x44,                    // parameter only
      60,   3,    0x40, 0x0F, 0x7F,  // unpacked with every field
  };
  Song* song = LoadBytes(WithRawPattern(written, 4, packed));
  ASSERT_NE(song, nullptr) << LastLoadError();
  const std::vector<PatternCell> expected = {
      {50, 0, 0, 0, 0}, {0, 0, 0x05, 0x33, 0}, {0, 0, 0, 0, 0x44}, {60, 3, 0x40, 0x0F, 0x7F}};
  const std::vector<PatternCell> cells = CellsOf(song, 0);
  ASSERT_EQ(cells.size(), expected.size());
  for (size_t i = 0; i < cells.size(); ++i) EXPECT_TRUE(SameCell(cells[i], expected[i])) << "cell " << i;
  FreeTestSong(song);
}

TEST(LoaderPatterns, PackedSizeZeroKeepsTheRowsWithEmptyCells) {
  XmSong written = SmallSong();
  written.orders = {0};
  written.patterns = {XmPattern{48, {}}};  // written without data
  Song* song = LoadBytes(WriteXm(written));
  ASSERT_NE(song, nullptr) << LastLoadError();
  EXPECT_EQ(song->patterns[0].rows, 48);
  for (const PatternCell& cell : CellsOf(song, 0)) EXPECT_TRUE(SameCell(cell, {}));
  FreeTestSong(song);
}

TEST(LoaderPatterns, OrdersBeyondTheFilesPatternsGetEmpty64RowPatterns) {
  XmSong written = SmallSong();
  written.orders = {1, 4, 0};
  written.orders.resize(10, 9);  // song length 10: pattern 9 is the highest used
  std::vector<uint8_t> bytes = WriteXm(written);
  bytes[OrderTableOffset + 10] = 200;  // after the song length: not looked at
  Song* song = LoadBytes(bytes);
  ASSERT_NE(song, nullptr) << LastLoadError();
  EXPECT_EQ(song->usedPatternCount, 10);
  EXPECT_EQ(song->patternCount, 10);
  EXPECT_EQ(song->patterns[1].rows, 32);
  for (int p = 2; p < 10; ++p) {
    EXPECT_EQ(song->patterns[p].rows, 64) << p;
    for (const PatternCell& cell : CellsOf(song, p)) EXPECT_TRUE(SameCell(cell, {})) << p;
  }
  FreeTestSong(song);
}

// A pattern without rows plays like a missing one; its data is skipped, so the next
// pattern is still read from the right place.
TEST(LoaderPatterns, ZeroRowsBecomeAnEmpty64RowPattern) {
  XmSong written = SmallSong();
  written.channels = 1;
  written.orders = {0, 1};
  std::vector<uint8_t> bytes = WithRawPattern(written, 0, {0x81, 50, 0x81, 51});
  const std::vector<uint8_t> second = {9, 0, 0, 0, 0, 1, 0, 2, 0, 0x81, 52};
  bytes.insert(bytes.begin() + FirstPatternOffset + 13, second.begin(), second.end());
  PutU16(bytes, PatternCountOffset, 2);
  Song* song = LoadBytes(bytes);
  ASSERT_NE(song, nullptr) << LastLoadError();
  EXPECT_EQ(song->patterns[0].rows, 64);
  for (const PatternCell& cell : CellsOf(song, 0)) EXPECT_TRUE(SameCell(cell, {}));
  ASSERT_EQ(song->patterns[1].rows, 1);
  EXPECT_EQ(song->patterns[1].cells[0].note, 52);
  EXPECT_EQ(song->instrumentCount, 2);
  FreeTestSong(song);
}

// Rows past 256 are left out with a note; the packed size still finds what follows.
TEST(LoaderPatterns, RowsPast256AreLeftOut) {
  XmSong written = SmallSong();
  written.orders = {0};
  written.restartPosition = 0;
  for (uint32_t rows : {1u, 256u, 257u, 300u, 65535u}) {
    XmPattern pattern{int(rows), {}};
    if (rows > 1 && rows < 1000) {
      pattern.cells.resize(size_t(rows) * written.channels);
      pattern.cells[size_t(255) * written.channels] = {50, 1, 0, 0, 0};
      pattern.cells[size_t(rows - 1) * written.channels] = {51, 1, 0, 0, 0};
    }
    written.patterns = {pattern};
    Song* song = LoadBytes(WriteXm(written));
    ASSERT_NE(song, nullptr) << rows << ": " << LastLoadError();
    EXPECT_EQ(LastLoad().notes, rows > 256 ? uint32_t(LoadNoteRowsDropped) : 0u) << rows;
    ASSERT_EQ(song->patterns[0].rows, int32_t(rows > 256 ? 256 : rows)) << rows;
    if (rows > 1 && rows < 1000) {
      EXPECT_EQ(song->patterns[0].cells[size_t(255) * written.channels].note, rows == 256 ? 51 : 50) << rows;
    }
    EXPECT_EQ(song->instruments[0].samples[0]->length, 200u) << rows;
    FreeTestSong(song);
  }
}

// Patterns past 256 are stepped over by their sizes: no order can name them, and the
// instruments after them are found.
TEST(LoaderPatterns, PatternsPast256AreSteppedOver) {
  XmSong written = SmallSong();
  written.orders = {0, 255};
  written.patterns.assign(258, XmPattern{4, {}});
  written.patterns[255].cells.resize(size_t(4) * written.channels);
  written.patterns[255].cells[0] = {60, 1, 0, 0, 0};
  written.patterns[257].cells.resize(size_t(4) * written.channels);
  written.patterns[257].cells[0] = {61, 1, 0, 0, 0};
  Song* song = LoadBytes(WriteXm(written));
  ASSERT_NE(song, nullptr) << LastLoadError();
  EXPECT_EQ(LastLoad().notes, uint32_t(LoadNotePatternsDropped));
  EXPECT_EQ(song->patternCount, 256);
  EXPECT_EQ(song->filePatternCount, 256);
  EXPECT_EQ(song->patterns[255].cells[0].note, 60);
  ASSERT_EQ(song->instrumentCount, 2);
  EXPECT_EQ(song->instruments[0].samples[0]->length, 200u);
  EXPECT_EQ(song->instruments[1].samples[0]->data[1], -1000);
  FreeTestSong(song);
}

TEST(LoaderPatterns, HeaderSizeDecidesWherePatternsStart) {
  XmSong written = SmallSong();
  std::vector<uint8_t> bytes = WriteXm(written);
  // Ten bytes of padding after the order table, announced by the header size.
  bytes.insert(bytes.begin() + FirstPatternOffset, 10, 0xEE);
  PutU32(bytes, 60, 276 + 10);
  Song* song = LoadBytes(bytes);
  ASSERT_NE(song, nullptr) << LastLoadError();
  EXPECT_EQ(song->patterns[0].cells[0].note, 49);
  EXPECT_EQ(song->instruments[0].samples[0]->length, 200u);
  FreeTestSong(song);

  PutU32(bytes, 60, 0xFFFFFFF0u);  // far past the end: no pattern can be read
  song = LoadBytes(bytes);
  ASSERT_NE(song, nullptr) << LastLoadError();
  EXPECT_EQ(LastLoad().notes, uint32_t(LoadNoteEndsEarly));
  EXPECT_EQ(song->patterns[0].cells[0].note, 0);
  EXPECT_EQ(song->patterns[0].rows, 64);
  FreeTestSong(song);
}

// One pattern as the file stores it: a header of the given length (padded with 0xEE
// past its 9 bytes), a row count, a packed size and the data bytes that follow it.
std::vector<uint8_t> RawPattern(uint32_t headerLength, uint32_t rows, uint32_t packedSize,
                                const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  PutU32(bytes, 0, headerLength);
  PutU16(bytes, 5, rows);
  PutU16(bytes, 7, packedSize);
  if (headerLength > 9 && headerLength < 1000) bytes.resize(headerLength, 0xEE);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// A one-channel song whose first pattern is given raw, followed by a second pattern of
// one row holding note 52, then the instruments.
std::vector<uint8_t> BeforeSecondPattern(const std::vector<uint8_t>& first) {
  XmSong written = SmallSong();
  written.channels = 1;
  written.orders = {0, 1};
  written.patterns.clear();
  std::vector<uint8_t> bytes = WriteXm(written);
  std::vector<uint8_t> patterns = first;
  const std::vector<uint8_t> second = RawPattern(9, 1, 2, {0x81, 52});
  patterns.insert(patterns.end(), second.begin(), second.end());
  bytes.insert(bytes.begin() + FirstPatternOffset, patterns.begin(), patterns.end());
  PutU16(bytes, PatternCountOffset, 2);
  return bytes;
}

// Each pattern starts at its header's length and ends at its packed size: cells come
// only from those bytes, rows past the stored cells are empty, and what follows is found
// whatever the data holds.
TEST(LoaderPatterns, HeaderLengthAndPackedSizeLocateEachPattern) {
  struct Case {
    const char* name;
    std::vector<uint8_t> pattern;
    std::vector<uint8_t> notes;  // of the first pattern's rows
  };
  const Case cases[] = {
      {"as written", RawPattern(9, 2, 4, {0x81, 50, 0x81, 51}), {50, 51}},
      {"padded data", RawPattern(9, 2, 7, {0x81, 50, 0x81, 51, 0x81, 53, 0xEE}), {50, 51}},
      {"short data", RawPattern(9, 4, 2, {0x81, 50}), {50, 0, 0, 0}},
      {"size cuts a packed cell", RawPattern(9, 2, 3, {0x81, 50, 0x83}), {50, 0}},
      {"size cuts a plain cell", RawPattern(9, 1, 3, {60, 3, 0x40}), {0}},
      {"longer header", RawPattern(20, 2, 4, {0x81, 50, 0x81, 51}), {50, 51}},
      {"header length 8 reads 9", RawPattern(8, 2, 4, {0x81, 50, 0x81, 51}), {50, 51}},
      {"header length 0 reads 9", RawPattern(0, 2, 4, {0x81, 50, 0x81, 51}), {50, 51}},
      {"no rows skip the data", RawPattern(9, 0, 4, {0x81, 50, 0x81, 51}), std::vector<uint8_t>(64, 0)},
  };
  for (const Case& c : cases) {
    Song* song = LoadBytes(BeforeSecondPattern(c.pattern));
    ASSERT_NE(song, nullptr) << c.name << ": " << LastLoadError();
    EXPECT_EQ(LastLoad().notes, 0u) << c.name;
    ASSERT_EQ(song->patterns[0].rows, int32_t(c.notes.size())) << c.name;
    for (size_t row = 0; row < c.notes.size(); ++row) {
      EXPECT_EQ(song->patterns[0].cells[row].note, c.notes[row]) << c.name << ", row " << row;
    }
    ASSERT_EQ(song->patterns[1].rows, 1) << c.name;
    EXPECT_EQ(song->patterns[1].cells[0].note, 52) << c.name;
    ASSERT_EQ(song->instrumentCount, 2) << c.name;
    EXPECT_EQ(song->instruments[0].samples[0]->length, 200u) << c.name;
    FreeTestSong(song);
  }
}

// A header length past the end of the file leaves the pattern's rows empty, and the
// file plays as one that ends there.
TEST(LoaderPatterns, HeaderLengthPastTheEndLeavesTheRestEmpty) {
  Song* song = LoadBytes(BeforeSecondPattern(RawPattern(0xFFFFFFFFu, 2, 4, {0x81, 50, 0x81, 51})));
  ASSERT_NE(song, nullptr) << LastLoadError();
  EXPECT_EQ(LastLoad().notes, uint32_t(LoadNoteEndsEarly));
  ASSERT_EQ(song->patterns[0].rows, 2);
  EXPECT_EQ(song->patterns[0].cells[0].note, 0);
  EXPECT_EQ(song->patterns[1].rows, 64);
  EXPECT_EQ(song->instruments[0].sampleCount, 0);
  FreeTestSong(song);
}

}  // namespace
