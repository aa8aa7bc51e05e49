// The loader's memory: every allocation failing in turn, sizes bounded by the file
// for hostile headers, a song not released while a player plays it, and FreeSong
// leaving a song that plays alone unless it is that song.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "music/memory_file.h"
#include "music/playback.h"
#include "music/song_file.h"
#include "music/player.h"
#include "platform/headless/virtual_audio.h"
#include "test_loader_fixtures.h"

namespace {

// Counts the song memory blocks, fails the one numbered failAt, and knows which are live.
struct MemoryLog {
  int allocations = 0;
  int failAt = -1;
  size_t largest = 0;
  std::set<void*> live;
};
MemoryLog memoryLog;

void* LoggedAllocate(size_t count, size_t size) {
  if (memoryLog.allocations++ == memoryLog.failAt) return nullptr;
  void* block = calloc(count, size);
  if (block) memoryLog.live.insert(block);
  if (count * size > memoryLog.largest) memoryLog.largest = count * size;
  return block;
}

void LoggedRelease(void* block) {
  EXPECT_EQ(memoryLog.live.erase(block), 1u) << "released a block the loader did not allocate";
  free(block);
}

LoadOptions Logged() {
  LoadOptions options;
  options.allocate = LoggedAllocate;
  options.release = LoggedRelease;
  return options;
}

class LoaderMemory : public ::testing::Test {
 protected:
  void SetUp() override { memoryLog = MemoryLog{}; }
  void TearDown() override { EXPECT_TRUE(memoryLog.live.empty()) << memoryLog.live.size() << " blocks leaked"; }
};

TEST_F(LoaderMemory, EveryAllocationFailingInTurnLeavesNothing) {
  XmSong written = SmallSong();
  written.orders = {0, 1, 3};  // pattern 2 and 3 made up by the loader
  written.instruments.push_back(XmInstrument{});
  written.instruments.push_back(InstrumentOf({SixteenBitSample({1, 2}), XmSample{}, SixteenBitSample({3})}));
  const std::vector<uint8_t> bytes = WriteXm(written);
  Song* song = LoadBytes(bytes, Logged());
  ASSERT_NE(song, nullptr) << LastLoadError();
  FreeSong(song);
  const int total = memoryLog.allocations;
  ASSERT_GT(total, 10);
  for (int failAt = 0; failAt < total; ++failAt) {
    memoryLog.allocations = 0;
    memoryLog.failAt = failAt;
    EXPECT_EQ(LoadBytes(bytes, Logged()), nullptr) << "allocation " << failAt;
    EXPECT_STREQ(LastLoadError(), "out of memory") << "allocation " << failAt;
    EXPECT_TRUE(memoryLog.live.empty())
        << "allocation " << failAt << ": " << memoryLog.live.size() << " left";
  }
}

// A file cut anywhere either is refused or loads what it holds; either way no block of
// what the loader built outlives the load or the song's release.
TEST_F(LoaderMemory, CutFilesReleaseWhatWasBuilt) {
  XmSong written = SmallSong();
  written.patterns.resize(6, XmPattern{16, {}});
  written.instruments.push_back(InstrumentOf({SixteenBitSample({1, 2}), SixteenBitSample({3})}));
  const std::vector<uint8_t> whole = WriteXm(written);
  int loaded = 0;
  for (size_t size = 0; size < whole.size(); size += 7) {
    Song* song = LoadBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + long(size)), Logged());
    if (song) {
      ++loaded;
      EXPECT_TRUE(ReleaseSong(song)) << size;
    }
    EXPECT_TRUE(memoryLog.live.empty()) << size << ": " << memoryLog.live.size() << " left";
  }
  EXPECT_GT(loaded, 0);
  EXPECT_GT(memoryLog.allocations, 5);  // patterns and samples were made along the way
}

// Declared sizes far beyond a small file allocate no more than the file can fill.
TEST_F(LoaderMemory, HostileSizesAreBoundedByTheFile) {
  XmSample eight = SixteenBitSample({0, 0, 0, 0});
  eight.sixteenBit = false;
  XmSong written = SmallSong();
  written.instruments = {InstrumentOf({SixteenBitSample({10, 20, 30}), eight, SixteenBitSample({1})})};
  std::vector<uint8_t> bytes = WriteXm(written);
  const size_t remaining = bytes.size() - SampleDataOffset(written, 0);
  PutU32(bytes, SampleHeaderOffset(written, 0, 0), 0xFFFFFFFEu);
  PutU32(bytes, SampleHeaderOffset(written, 0, 1), 0xFFFFFFFFu);
  Song* song = LoadBytes(bytes, Logged());
  ASSERT_NE(song, nullptr) << LastLoadError();
  EXPECT_LE(memoryLog.largest, 128 * 1024u);
  const Instrument& instrument = song->instruments[0];
  // The first sample takes every whole frame the file has left; the others get none.
  EXPECT_EQ(instrument.samples[0]->length, remaining / 2);
  EXPECT_EQ(instrument.samples[0]->data[2], 30);
  EXPECT_EQ(instrument.samples[1]->length, 0u);
  EXPECT_EQ(instrument.samples[1]->data, nullptr);
  EXPECT_EQ(instrument.samples[2]->length, 0u);
  FreeSong(song);

  // 256 patterns of 256 rows and 32 channels with no data are the most a header can ask.
  XmSong wide;
  wide.channels = 32;
  wide.orders = {0};
  wide.patterns.assign(256, XmPattern{256, {}});
  song = LoadBytes(WriteXm(wide), Logged());
  ASSERT_NE(song, nullptr) << LastLoadError();
  EXPECT_EQ(song->patternCount, 256);
  FreeSong(song);
}

// A song is not released while a player is started on it; once stopped, it is.
TEST_F(LoaderMemory, ReleaseWaitsForThePlayersOfTheSong) {
  Song* song = LoadBytes(WriteXm(SmallSong()), Logged());
  ASSERT_NE(song, nullptr) << LastLoadError();
  std::unique_ptr<Player> first(new Player()), second(new Player());
  InitPlayer(*first, PlayerSettings{});
  InitPlayer(*second, PlayerSettings{});
  ASSERT_TRUE(StartPlayer(*first, song));
  ASSERT_TRUE(StartPlayer(*second, song));
  std::vector<int16_t> frames(2 * 1000);
  EXPECT_EQ(RenderFrames(*first, frames.data(), 1000), 1000);
  EXPECT_FALSE(ReleaseSong(song));
  StopPlayer(*first);
  EXPECT_FALSE(ReleaseSong(song));
  EXPECT_EQ(RenderFrames(*second, frames.data(), 1000), 1000);
  EXPECT_TRUE(StartPlayer(*second, nullptr) == false);  // a failed start keeps the song
  EXPECT_FALSE(ReleaseSong(song));
  StopPlayer(*second);
  EXPECT_TRUE(ReleaseSong(song));
  EXPECT_FALSE(ReleaseSong(nullptr));
}

class LoaderWhilePlaying : public ::testing::Test {
 protected:
  void SetUp() override { SetFileCallbacks(MemoryOpen, MemoryClose, MemoryRead, MemorySeek, MemoryTell); }
  void TearDown() override {
    if (PlayingSong()) FreeSong(PlayingSong());
  }
};

// A refused load, or freeing a song that does not play, leaves the playing song playing.
TEST_F(LoaderWhilePlaying, FreeSongStopsOnlyThePlayingSong) {
  const std::vector<uint8_t> bytes = WriteXm(SmallSong());
  Song* playing = LoadBytes(bytes);
  ASSERT_NE(playing, nullptr) << LastLoadError();
  Song* other = LoadBytes(bytes);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(PlaySong(playing));
  ASSERT_TRUE(VirtualAudioIsPlaying());

  std::vector<uint8_t> refused = bytes;
  PutU16(refused, ChannelCountOffset, 40);
  EXPECT_EQ(LoadBytes(refused), nullptr);
  EXPECT_STREQ(LastLoadError(), "more than 32 channels");
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + OrderTableOffset + 20);
  EXPECT_EQ(LoadBytes(cut), nullptr);
  EXPECT_STREQ(LastLoadError(), "file ends early");
  EXPECT_EQ(PlayingSong(), playing);
  EXPECT_TRUE(VirtualAudioIsPlaying());

  EXPECT_TRUE(FreeSong(other));
  EXPECT_EQ(PlayingSong(), playing);
  EXPECT_TRUE(VirtualAudioIsPlaying());
  std::vector<uint8_t> heard(RingBlockBytes);
  EXPECT_TRUE(VirtualAudioAdvance(uint32_t(heard.size()), heard.data()));

  EXPECT_TRUE(FreeSong(playing));
  EXPECT_EQ(PlayingSong(), nullptr);
  EXPECT_FALSE(VirtualAudioIsPlaying());
  EXPECT_FALSE(FreeSong(nullptr));
}

}  // namespace
