// The player calls of a music player program: starting at an order, moving to another
// one while playing, and muting channels. Each is checked against a plainly played song
// that holds what the call should give: the same patterns in another order list, or the
// same song with a channel's notes taken out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/xm_writer.h"
#include "music/loader.h"
#include "music/play_controls.h"
#include "music/playback.h"
#include "platform/audio_output.h"
#include "platform/headless/virtual_audio.h"
#include "platform/headless/virtual_thread.h"
#include "test_loader_fixtures.h"

namespace {

constexpr int32_t rows = 8;
constexpr int32_t channels = 3;

// Three patterns of a note on every channel at their first row, each pattern its own
// pitches, and a volume slide on channel 2; orders as given.
XmSong ThreePatternSong(std::vector<uint8_t> orders) {
  XmSong song;
  song.channels = channels;
  song.speed = 2;
  song.bpm = 150;
  song.orders = std::move(orders);
  XmInstrument lead;
  XmSample saw;
  for (int i = 0; i < 40; ++i) saw.frames.push_back(int16_t(i * 1500 - 30000));
  saw.loopType = 1;
  saw.loopLength = 40;
  lead.samples = {saw};
  song.instruments = {lead};
  for (int p = 0; p < 3; ++p) {
    XmPattern pattern;
    pattern.rows = rows;
    pattern.cells.resize(size_t(rows) * channels);
    for (int c = 0; c < channels; ++c) pattern.cells[size_t(c)] = {uint8_t(30 + p * 9 + c * 4), 1, 0, 0x08, uint8_t(c * 120)};
    pattern.cells[size_t(3 * channels + 1)] = {0, 0, 0, 0x0A, 0x08};
    song.patterns.push_back(pattern);
  }
  return song;
}

// Blocks as the device would play them, rendered on this thread; start() starts the song.
template <typename Start>
std::vector<int16_t> Rendered(Song* song, int32_t blocks, Start start) {
  VirtualThreadFailNextStart();
  EXPECT_TRUE(start(song));
  const int16_t* ring = VirtualAudioRing();
  const uint32_t ringBytes = VirtualAudioRingBytes();
  const int32_t blockFrames = RingBlockFrames;
  const int32_t blockCount = int32_t(ringBytes / 4) / blockFrames;
  std::vector<int16_t> pcm;
  for (int32_t b = 0; b < blocks && ring; ++b) {
    const int16_t* block = ring + (b % blockCount) * blockFrames * 2;
    pcm.insert(pcm.end(), block, block + blockFrames * 2);
    RenderBlock();
  }
  StopSong(song);
  return pcm;
}

bool HasSound(const std::vector<int16_t>& pcm) {
  return std::any_of(pcm.begin(), pcm.end(), [](int16_t s) { return s != 0; });
}

class PlayControls : public ::testing::Test {
 protected:
  void TearDown() override {
    UnmuteAllChannels();
    for (Song* song : songs) FreeSong(song);
  }
  Song* Load(const XmSong& written) {
    Song* song = LoadBytes(WriteXm(written));
    EXPECT_NE(song, nullptr);
    songs.push_back(song);
    return song;
  }
  std::vector<Song*> songs;
};

TEST_F(PlayControls, StartingAtAnOrderPlaysAsASongThatBeginsThere) {
  struct Case {
    int32_t order;
    std::vector<uint8_t> same;  // an order list that plays the same from its start
  };
  const Case cases[] = {{0, {0, 1, 2}}, {1, {1, 2}}, {2, {2}}};
  for (const Case& c : cases) {
    Song* full = Load(ThreePatternSong({0, 1, 2}));
    Song* alone = Load(ThreePatternSong(c.same));
    if (!full || !alone) return;
    // One pattern (16 ticks of 735 frames) lasts 13.3 blocks: the order lists may differ after it.
    const std::vector<int16_t> started =
        Rendered(full, 13, [&](Song* song) { return PlaySongFromOrder(song, c.order); });
    const std::vector<int16_t> plain = Rendered(alone, 13, [](Song* song) { return PlaySong(song); });
    EXPECT_TRUE(HasSound(plain)) << c.order;
    size_t differ = 0;
    while (differ < plain.size() && started[differ] == plain[differ]) ++differ;
    EXPECT_TRUE(started == plain) << "from order " << c.order << " first differs at frame " << differ / 2;
  }
}

TEST_F(PlayControls, OrdersOutsideTheSongAreRefused) {
  Song* song = Load(ThreePatternSong({0, 1, 2}));
  if (!song) return;
  for (int32_t order : {-1, 3, 255}) {
    EXPECT_FALSE(PlaySongFromOrder(song, order)) << order;
    EXPECT_FALSE(VirtualAudioIsPlaying()) << order;
  }
  EXPECT_FALSE(PlaySongFromOrder(nullptr, 0));
}

TEST_F(PlayControls, MutedChannelPlaysAsTheSongWithoutItsNotes) {
  for (int32_t channel = 0; channel < channels; ++channel) {
    XmSong without = ThreePatternSong({0, 1});
    for (XmPattern& pattern : without.patterns)
      for (int32_t row = 0; row < rows; ++row) pattern.cells[size_t(row * channels + channel)] = {};
    Song* full = Load(ThreePatternSong({0, 1}));
    Song* silent = Load(without);
    if (!full || !silent) return;
    SetChannelMuted(channel, true);
    EXPECT_TRUE(ChannelMuted(channel));
    const std::vector<int16_t> muted =
        Rendered(full, 20, [](Song* song) { return PlaySongFromOrder(song, 0); });
    UnmuteAllChannels();
    const std::vector<int16_t> plain = Rendered(silent, 20, [](Song* song) { return PlaySong(song); });
    const std::vector<int16_t> all = Rendered(full, 20, [](Song* song) { return PlaySongFromOrder(song, 0); });
    EXPECT_TRUE(muted == plain) << "channel " << channel;
    EXPECT_FALSE(muted == all) << "channel " << channel;
  }
}

TEST_F(PlayControls, UnmutedChannelSoundsAsIfNeverMuted) {
  Song* song = Load(ThreePatternSong({0, 1}));
  if (!song) return;
  const int32_t blockFrames = RingBlockFrames;
  const std::vector<int16_t> all = Rendered(song, 102, [](Song* s) { return PlaySongFromOrder(s, 0); });
  for (int32_t c = 0; c < channels; ++c) SetChannelMuted(c, true);
  VirtualThreadFailNextStart();
  ASSERT_TRUE(PlaySongFromOrder(song, 0));
  const int16_t* ring = VirtualAudioRing();
  const int32_t ringBlocks = int32_t(VirtualAudioRingBytes() / 4) / blockFrames;
  ASSERT_EQ(ringBlocks, 100);  // the frame counts below are those of block 100
  EXPECT_FALSE(HasSound(std::vector<int16_t>(ring, ring + ringBlocks * blockFrames * 2)));
  UnmuteAllChannels();
  for (int32_t c = 0; c < channels; ++c) EXPECT_FALSE(ChannelMuted(c));
  // Block 100 ramps the restored gains in (its tick starts 551 frames in, the ramp is
  // 128 frames); block 101 must then be the never-muted one, each side its own gain.
  RenderBlock();
  RenderBlock();
  const std::vector<int16_t> resumed(ring + blockFrames * 2, ring + blockFrames * 4);
  const std::vector<int16_t> expected(all.begin() + 101 * blockFrames * 2, all.begin() + 102 * blockFrames * 2);
  EXPECT_TRUE(HasSound(expected));
  EXPECT_TRUE(resumed == expected);
  StopSong(song);
}

TEST_F(PlayControls, MutesOutsideTheChannelsChangeNothing) {
  Song* song = Load(ThreePatternSong({0, 1}));
  if (!song) return;
  const std::vector<int16_t> plain = Rendered(song, 10, [](Song* s) { return PlaySongFromOrder(s, 0); });
  for (int32_t channel : {-1, channels, MutableChannelCount - 1, MutableChannelCount}) SetChannelMuted(channel, true);
  EXPECT_FALSE(ChannelMuted(-1));
  EXPECT_FALSE(ChannelMuted(MutableChannelCount));
  const std::vector<int16_t> extra = Rendered(song, 10, [](Song* s) { return PlaySongFromOrder(s, 0); });
  EXPECT_TRUE(plain == extra);
}

TEST_F(PlayControls, RequestedOrderBeginsWhenTheRowInProgressEnds) {
  Song* song = Load(ThreePatternSong({0, 1, 2}));
  if (!song) return;
  VirtualThreadFailNextStart();
  ASSERT_TRUE(PlaySongFromOrder(song, 0));
  // The prefilled ring has moved the song on; a block ends the tick it is in.
  const int32_t target = song->order == 2 ? 0 : 2;
  RequestOrder(target);
  RequestOrder(-1);  // ignored: the request stands
  int32_t blocks = 0;
  while (blocks < 40 && song->order != target) {
    RenderBlock();
    ++blocks;
  }
  EXPECT_EQ(song->order, target);
  EXPECT_EQ(song->row, 0);
  // A row of two ticks lasts about two blocks.
  EXPECT_LE(blocks, 3);
  StopSong(song);
}

}  // namespace
