// The player as its users see it: the pull call and its slicing, starting at an order,
// seeking while playing, muting channels, the position and the passes. Each is checked
// against a plainly played song that holds what the call should give: the same patterns
// in another order list, or the same song with a channel's notes taken out.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "common/xm_writer.h"
#include "music/loader.h"
#include "music/pass.h"
#include "music/player.h"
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

constexpr int32_t BlockFrames = BlockFramesAt(DefaultOutputRate);
constexpr int32_t TickFrames = 735;  // BPM 150 at 44100 Hz

struct PlayerDeleter {
  void operator()(Player* player) const {
    StopPlayer(*player);
    delete player;
  }
};
using PlayerPointer = std::unique_ptr<Player, PlayerDeleter>;

PlayerPointer MakePlayer(const PlayerSettings& settings = PlayerSettings{}) {
  PlayerPointer player(new Player());
  InitPlayer(*player, settings);
  return player;
}

// frames frames of song pulled in slices of slice frames; before() may set the player up.
template <typename Before>
std::vector<int16_t> Pulled(const Song* song, int64_t frames, int32_t slice, Before before) {
  PlayerPointer player = MakePlayer();
  EXPECT_TRUE(StartPlayer(*player, song));
  before(*player);
  std::vector<int16_t> pcm(size_t(frames) * 2);
  for (int64_t done = 0; done < frames;) {
    const int32_t count = int32_t(std::min<int64_t>(slice, frames - done));
    EXPECT_EQ(RenderFrames(*player, pcm.data() + done * 2, count), count);
    done += count;
  }
  return pcm;
}

std::vector<int16_t> Pulled(const Song* song, int64_t frames, int32_t slice = 4096) {
  return Pulled(song, frames, slice, [](Player&) {});
}

bool HasSound(const std::vector<int16_t>& pcm) {
  return std::any_of(pcm.begin(), pcm.end(), [](int16_t s) { return s != 0; });
}

size_t FirstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i / 2;
}

// Where a pass that comes back in the tick starting at frame returns ends: with its block.
int64_t PassEndAfter(int64_t frame, int32_t blockFrames = BlockFrames) {
  return (frame / blockFrames + 1) * blockFrames;
}

class PlayerCalls : public ::testing::Test {
 protected:
  void TearDown() override {
    for (Song* song : songs) EXPECT_TRUE(ReleaseSong(song));
  }
  Song* Load(const XmSong& written) {
    Song* song = LoadBytes(WriteXm(written));
    EXPECT_NE(song, nullptr) << LastLoadError();
    if (song) songs.push_back(song);
    return song;
  }
  std::vector<Song*> songs;
};

// However the caller slices its pulls, the bytes are the same: ticks and block ends
// fall where they would in one long pull.
TEST_F(PlayerCalls, SlicingDoesNotChangeTheSound) {
  Song* song = Load(ThreePatternSong({0, 1, 2, 1}));
  ASSERT_NE(song, nullptr);
  const int64_t frames = 20 * BlockFrames + 123;
  const std::vector<int16_t> whole = Pulled(song, frames, int32_t(frames));
  ASSERT_TRUE(HasSound(whole));
  for (int32_t slice : {1, 7, 884, 4096, 735, 883}) {
    const std::vector<int16_t> sliced = Pulled(song, frames, slice);
    EXPECT_TRUE(sliced == whole) << "slices of " << slice << " first differ at frame "
                                 << FirstDifference(sliced, whole);
  }
}

TEST_F(PlayerCalls, BadBuffersAndCountsWriteNothing) {
  Song* song = Load(ThreePatternSong({0}));
  ASSERT_NE(song, nullptr);
  PlayerPointer player = MakePlayer();
  int16_t frame[2] = {11, 22};
  // Before a start: silence.
  EXPECT_EQ(RenderFrames(*player, frame, 1), 1);
  EXPECT_EQ(frame[0], 0);
  ASSERT_TRUE(StartPlayer(*player, song));
  EXPECT_EQ(RenderFrames(*player, nullptr, 100), 0);
  frame[0] = 11;
  EXPECT_EQ(RenderFrames(*player, frame, 0), 0);
  EXPECT_EQ(RenderFrames(*player, frame, -5), 0);
  EXPECT_EQ(RenderFrames(*player, frame, INT32_MIN), 0);
  EXPECT_EQ(frame[0], 11);
  EXPECT_EQ(GetPlayerPosition(*player).frames, 0);
  EXPECT_FALSE(StartPlayer(*player, nullptr));
}

TEST_F(PlayerCalls, StartingAtAnOrderPlaysAsASongThatBeginsThere) {
  struct Case {
    int32_t order;
    std::vector<uint8_t> same;  // an order list that plays the same from its start
  };
  const Case cases[] = {{0, {0, 1, 2}}, {1, {1, 2}}, {2, {2}}};
  for (const Case& c : cases) {
    Song* full = Load(ThreePatternSong({0, 1, 2}));
    Song* alone = Load(ThreePatternSong(c.same));
    ASSERT_TRUE(full && alone);
    // One pattern (16 ticks of 735 frames) lasts 13.3 blocks: the order lists may differ after it.
    const int64_t frames = 13 * BlockFrames;
    const std::vector<int16_t> started =
        Pulled(full, frames, 1000, [&](Player& player) { EXPECT_TRUE(SeekToOrder(player, c.order)); });
    const std::vector<int16_t> plain = Pulled(alone, frames);
    EXPECT_TRUE(HasSound(plain)) << c.order;
    EXPECT_TRUE(started == plain) << "from order " << c.order << " first differs at frame "
                                  << FirstDifference(started, plain);
  }
}

TEST_F(PlayerCalls, OrdersOutsideTheSongAreRefused) {
  Song* song = Load(ThreePatternSong({0, 1, 2}));
  ASSERT_NE(song, nullptr);
  PlayerPointer player = MakePlayer();
  EXPECT_FALSE(SeekToOrder(*player, 0));  // nothing started
  ASSERT_TRUE(StartPlayer(*player, song));
  for (int32_t order : {-1, 3, 255, INT32_MAX}) EXPECT_FALSE(SeekToOrder(*player, order)) << order;
  EXPECT_TRUE(SeekToOrder(*player, 2));
}

// A seek is heard from the next frame handed out: once the old notes have ramped out,
// the frames are those of a song that begins at the order.
TEST_F(PlayerCalls, SeekIsHeardAtTheNextFrame) {
  Song* song = Load(ThreePatternSong({0, 1, 2}));
  Song* alone = Load(ThreePatternSong({2}));
  ASSERT_TRUE(song && alone);
  PlayerPointer player = MakePlayer();
  ASSERT_TRUE(StartPlayer(*player, song));
  std::vector<int16_t> before(2 * 1000);
  RenderFrames(*player, before.data(), 1000);
  ASSERT_TRUE(SeekToOrder(*player, 2));
  std::vector<int16_t> after(2 * 600);
  RenderFrames(*player, after.data(), 600);
  const PlayerPosition position = GetPlayerPosition(*player);
  EXPECT_EQ(position.order, 2);
  EXPECT_EQ(position.row, 0);
  EXPECT_EQ(position.frames, 1600);
  // Order 2 starts 2 patterns of 16 ticks into the song.
  EXPECT_EQ(position.timeMilliseconds, (2 * 16 * TickFrames) * 1000 / 44100 + 600 * 1000 / 44100);
  const std::vector<int16_t> fresh = Pulled(alone, 600);
  const size_t ramp = 128 * 2;
  EXPECT_TRUE(HasSound(fresh));
  EXPECT_TRUE(std::equal(after.begin() + ramp, after.end(), fresh.begin() + ramp));
  EXPECT_FALSE(std::equal(after.begin(), after.begin() + ramp, fresh.begin()));  // the old notes ramp out
}

TEST_F(PlayerCalls, MutedChannelPlaysAsTheSongWithoutItsNotes) {
  for (int32_t channel = 0; channel < channels; ++channel) {
    XmSong without = ThreePatternSong({0, 1});
    for (XmPattern& pattern : without.patterns)
      for (int32_t row = 0; row < rows; ++row) pattern.cells[size_t(row * channels + channel)] = {};
    Song* full = Load(ThreePatternSong({0, 1}));
    Song* silent = Load(without);
    ASSERT_TRUE(full && silent);
    const int64_t frames = 20 * BlockFrames;
    const std::vector<int16_t> muted = Pulled(full, frames, 4096, [&](Player& player) {
      SetChannelMuted(player, channel, true);
      EXPECT_TRUE(ChannelMuted(player, channel));
    });
    const std::vector<int16_t> plain = Pulled(silent, frames);
    const std::vector<int16_t> all = Pulled(full, frames);
    EXPECT_TRUE(muted == plain) << "channel " << channel;
    EXPECT_FALSE(muted == all) << "channel " << channel;
    const std::vector<int16_t> masked = Pulled(full, frames, 4096, [&](Player& player) {
      SetMutedChannels(player, uint32_t(1) << channel);
    });
    EXPECT_TRUE(masked == plain) << "channel " << channel;
  }
}

TEST_F(PlayerCalls, SoloLeavesOneChannel) {
  XmSong only = ThreePatternSong({0, 1});
  for (XmPattern& pattern : only.patterns)
    for (int32_t row = 0; row < rows; ++row)
      for (int32_t c = 0; c < channels; ++c)
        if (c != 1) pattern.cells[size_t(row * channels + c)] = {};
  Song* full = Load(ThreePatternSong({0, 1}));
  Song* alone = Load(only);
  ASSERT_TRUE(full && alone);
  const std::vector<int16_t> solo = Pulled(full, 10 * BlockFrames, 4096, [](Player& p) { SoloChannel(p, 1); });
  EXPECT_TRUE(HasSound(solo));
  EXPECT_TRUE(solo == Pulled(alone, 10 * BlockFrames));
}

TEST_F(PlayerCalls, UnmutedChannelSoundsAsIfNeverMuted) {
  Song* song = Load(ThreePatternSong({0, 1}));
  ASSERT_NE(song, nullptr);
  const std::vector<int16_t> all = Pulled(song, 102 * BlockFrames);
  PlayerPointer player = MakePlayer();
  ASSERT_TRUE(StartPlayer(*player, song));
  for (int32_t c = 0; c < channels; ++c) SetChannelMuted(*player, c, true);
  std::vector<int16_t> pcm(size_t(102) * BlockFrames * 2);
  RenderFrames(*player, pcm.data(), 100 * BlockFrames);
  EXPECT_FALSE(HasSound(std::vector<int16_t>(pcm.begin(), pcm.begin() + 100 * BlockFrames * 2)));
  SetMutedChannels(*player, 0);
  for (int32_t c = 0; c < channels; ++c) EXPECT_FALSE(ChannelMuted(*player, c));
  // Block 100 ramps the restored gains in (its tick starts 551 frames in, the ramp is
  // 128 frames); block 101 must then be the never-muted one, each side its own gain.
  RenderFrames(*player, pcm.data() + 100 * BlockFrames * 2, 2 * BlockFrames);
  const std::vector<int16_t> resumed(pcm.begin() + 101 * BlockFrames * 2, pcm.end());
  const std::vector<int16_t> expected(all.begin() + 101 * BlockFrames * 2, all.end());
  EXPECT_TRUE(HasSound(expected));
  EXPECT_TRUE(resumed == expected);
}

TEST_F(PlayerCalls, MutesOutsideTheChannelsChangeNothing) {
  Song* song = Load(ThreePatternSong({0, 1}));
  ASSERT_NE(song, nullptr);
  const std::vector<int16_t> plain = Pulled(song, 10 * BlockFrames);
  const std::vector<int16_t> extra = Pulled(song, 10 * BlockFrames, 4096, [](Player& player) {
    for (int32_t channel : {-1, channels, ChannelTableSize - 1, ChannelTableSize, INT32_MIN})
      SetChannelMuted(player, channel, true);
    EXPECT_FALSE(ChannelMuted(player, -1));
    EXPECT_FALSE(ChannelMuted(player, ChannelTableSize));
    SoloChannel(player, -1);  // ignored
  });
  EXPECT_TRUE(plain == extra);
}

// The position after each pull is that of the tick whose frames were handed out last.
TEST_F(PlayerCalls, PositionFollowsTheFramesHandedOut) {
  Song* song = Load(ThreePatternSong({0, 1, 2}));
  ASSERT_NE(song, nullptr);
  PlayerPointer player = MakePlayer();
  ASSERT_TRUE(StartPlayer(*player, song));
  std::vector<int16_t> pcm(2 * TickFrames);
  struct Expected {
    int32_t frames, order, row, tick;
  };
  // Speed 2, 8 rows a pattern.
  const Expected steps[] = {{1, 0, 0, 0},   {734, 0, 0, 0}, {1, 0, 0, 1},
                            {735, 0, 1, 0}, {735 * 14, 1, 0, 0}};
  int64_t total = 0;
  for (const Expected& step : steps) {
    for (int32_t left = step.frames; left > 0; left -= TickFrames)
      RenderFrames(*player, pcm.data(), std::min(left, TickFrames));
    total += step.frames;
    const PlayerPosition position = GetPlayerPosition(*player);
    EXPECT_EQ(position.frames, total);
    EXPECT_EQ(position.order, step.order) << total;
    EXPECT_EQ(position.row, step.row) << total;
    EXPECT_EQ(position.tick, step.tick) << total;
    EXPECT_EQ(position.timeMilliseconds, total * 1000 / 44100);
  }
}

// A pass ends with the block in which playback comes back to a row it has played.
TEST_F(PlayerCalls, PassEndsWhereTheSongComesBack) {
  struct Case {
    const char* name;
    std::vector<uint8_t> orders;
    int32_t restart;
    int64_t ticks;  // ticks played before the return
  };
  const Case cases[] = {
      {"one order", {0}, 0, 16},
      {"three orders", {0, 1, 2}, 0, 48},
      {"restart at the last order", {0, 1, 2}, 2, 48},
      {"restart in the middle", {0, 1, 2, 1}, 1, 64},
      {"a pattern twice", {0, 1, 0}, 0, 48},
  };
  for (const Case& c : cases) {
    XmSong written = ThreePatternSong(c.orders);
    written.restartPosition = uint16_t(c.restart);
    Song* song = Load(written);
    ASSERT_NE(song, nullptr) << c.name;
    const int64_t expected = PassEndAfter(c.ticks * TickFrames);
    const PassLength measured = MeasurePass(song, PlayerSettings{}, 0, 60 * 44100);
    EXPECT_TRUE(measured.returned) << c.name;
    EXPECT_EQ(measured.frames, expected) << c.name;

    PlayerPointer player = MakePlayer();
    ASSERT_TRUE(StartPlayer(*player, song));
    std::vector<int16_t> pcm(2 * 1000);
    int64_t firstEnd = -1;
    while (GetPlayerPosition(*player).frames < 3 * expected + 2000) {
      RenderFrames(*player, pcm.data(), 1000);
      const PlayerPosition position = GetPlayerPosition(*player);
      if (position.passCount == 1 && firstEnd < 0) {
        firstEnd = position.passEndFrame;
        // Reported by the pull that hands out the pass's last frame.
        EXPECT_LT(position.frames - position.passEndFrame, 1000) << c.name;
      }
    }
    EXPECT_EQ(firstEnd, expected) << c.name;
    EXPECT_GE(GetPlayerPosition(*player).passCount, 2) << c.name;
  }
}

// Rows that a running pattern loop or a pattern delay brings back do not end the pass.
TEST_F(PlayerCalls, LoopsAndDelaysDoNotEndThePass) {
  XmSong looped = ThreePatternSong({0, 1});
  looped.patterns[0].cells[size_t(2 * channels)] = {0, 0, 0, 0x0E, 0x60};      // loop start at row 2
  looped.patterns[0].cells[size_t(5 * channels)] = {0, 0, 0, 0x0E, 0x62};      // back twice from row 5
  looped.patterns[1].cells[size_t(1 * channels + 2)] = {0, 0, 0, 0x0E, 0xE3};  // row 1 three more times
  Song* song = Load(looped);
  ASSERT_NE(song, nullptr);
  // Pattern 0: 8 rows and rows 2 to 5 twice more; pattern 1: 8 rows, one of them 4 times as long.
  const int64_t ticks = (8 + 2 * 4) * 2 + (8 + 3) * 2;
  const PassLength measured = MeasurePass(song, PlayerSettings{}, 0, 60 * 44100);
  EXPECT_TRUE(measured.returned);
  EXPECT_EQ(measured.frames, PassEndAfter(ticks * TickFrames));
}

TEST_F(PlayerCalls, PassMeasurementLimitsAndStartOrders) {
  Song* song = Load(ThreePatternSong({0, 1, 2}));
  ASSERT_NE(song, nullptr);
  const PassLength cut = MeasurePass(song, PlayerSettings{}, 0, 10 * BlockFrames);
  EXPECT_FALSE(cut.returned);
  EXPECT_EQ(cut.frames, 10 * BlockFrames);
  // From order 2 the song goes on at order 0 and ends its pass when it reaches order 2 again.
  const PassLength fromOrder = MeasurePass(song, PlayerSettings{}, 2, 60 * 44100);
  EXPECT_TRUE(fromOrder.returned);
  EXPECT_EQ(fromOrder.frames, PassEndAfter(48 * TickFrames));
  EXPECT_EQ(FirstFrameOfOrder(song, PlayerSettings{}, 2), 32 * TickFrames);
  EXPECT_EQ(FirstFrameOfOrder(song, PlayerSettings{}, 3), -1);
  EXPECT_EQ(MeasurePass(nullptr, PlayerSettings{}, 0, 1000).frames, 0);
}

// The measurement stops at its bound of channel ticks only at header tempos far past
// what an effect can set, and at the time limit otherwise.
TEST_F(PlayerCalls, PassMeasurementStopsAtItsBoundOfWork) {
  struct Case {
    uint16_t channels;
    uint16_t bpm;
    bool workLimited;
  };
  const Case cases[] = {
      {32, 32767, true}, {8, 32767, true}, {32, 2000, true}, {32, 255, false}, {1, 255, false}};
  const int64_t limitFrames = int64_t(PassLimitSeconds) * 44100;
  for (const Case& c : cases) {
    Song* song = Load(EndlessSong(c.channels, c.bpm));
    ASSERT_NE(song, nullptr);
    const PassLength pass = MeasurePass(song, PlayerSettings{}, 0, limitFrames);
    EXPECT_FALSE(pass.returned) << c.channels << " channels at " << c.bpm;
    EXPECT_EQ(pass.workLimited, c.workLimited) << c.channels << " channels at " << c.bpm;
    if (c.workLimited) {
      // The bound is checked after each block, so at most one block's ticks more.
      const int64_t tickFrames = 44100 * 5 / 2 / c.bpm;
      const int64_t boundFrames = PassLimitChannelTicks / c.channels * tickFrames;
      EXPECT_GE(pass.frames, boundFrames) << c.channels << " channels at " << c.bpm;
      EXPECT_LE(pass.frames, boundFrames + 2 * BlockFrames) << c.channels << " channels at " << c.bpm;
    } else {
      EXPECT_EQ(pass.frames, PassEndAfter(limitFrames - 1)) << c.channels << " channels at " << c.bpm;
    }
  }
}

// Another output rate renders the song at that rate: ticks last as long in time.
TEST_F(PlayerCalls, OtherRatesKeepTheSongsTime) {
  Song* song = Load(ThreePatternSong({0, 1, 2}));
  ASSERT_NE(song, nullptr);
  for (int32_t rate : {8000, 22050, 48000, 96000, 192000}) {
    PlayerSettings settings;
    settings.outputRate = rate;
    const PassLength pass = MeasurePass(song, settings, 0, int64_t(60) * rate);
    const int64_t tickFrames = int64_t(2.5 / 150 * rate);
    EXPECT_EQ(pass.frames, PassEndAfter(48 * tickFrames, BlockFramesAt(rate))) << rate;
    PlayerPointer player = MakePlayer(settings);
    ASSERT_TRUE(StartPlayer(*player, song));
    std::vector<int16_t> pcm(size_t(rate) / 10 * 2);
    RenderFrames(*player, pcm.data(), rate / 10);
    EXPECT_TRUE(HasSound(pcm)) << rate;
    EXPECT_EQ(GetPlayerPosition(*player).timeMilliseconds, 100) << rate;
  }
  EXPECT_EQ(ClampOutputRate(1), LowestOutputRate);
  EXPECT_EQ(ClampOutputRate(1000000), HighestOutputRate);
}

}  // namespace
