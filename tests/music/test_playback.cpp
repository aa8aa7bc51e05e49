// Playback over the ring on the virtual device: what the device plays, which block's
// position the queries report, where ticks start, and starting and stopping.
#include <gtest/gtest.h>

#include <memory>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "support/song_builder.h"
#include "common/xm_writer.h"
#include "music/channels.h"
#include "music/loader.h"
#include "music/memory_file.h"
#include "music/playback.h"
#include "music/song_file.h"
#include "platform/headless/virtual_audio.h"
#include "platform/headless/virtual_thread.h"
#include "test_loader_fixtures.h"

namespace {

// A song whose ticks are scripted by the test instead of by patterns: every tick sets
// the next samplesPerTick from a table, writes the tick's number into the position and
// restarts voice 0, either as a one-frame click (to find where ticks start) or on a
// looping noise sample with changing gains (to give the ring varied content).
struct TickScript {
  std::vector<int32_t> samplesPerTick;
  bool clicks = true;
  int32_t ticks = 0;  // mixing thread while playing, the test otherwise
};

TickScript script;

int16_t clickData[1 + SampleGuardFrames] = {16000};
Sample click = {clickData, 1, 0, 1, 64, 0, 128, 16, LoopNone, 0, {}, {}};

std::vector<int16_t> NoiseFrames() {
  std::vector<int16_t> frames(3000 + SampleGuardFrames);
  uint32_t seed = 12345;
  for (size_t i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    frames[i] = int16_t(seed >> 16);
  }
  frames[3000] = frames[1000];  // loop guard frame
  return frames;
}
std::vector<int16_t> noiseData = NoiseFrames();
Sample noise = {noiseData.data(), 3000, 1000, 2000, 64, 0, 128, 16, LoopForward, 0, {}, {}};

void ScriptedTick(Player& player, void*) {
  int32_t k = script.ticks++;
  player.position.row = k;
  player.position.order = k * 3;
  player.position.samplesPerTick = script.samplesPerTick[size_t(k) % script.samplesPerTick.size()];
  Voice& voice = player.voices[0];
  voice.position = 0;
  voice.positionFraction = 0;
  voice.direction = VoiceForward;
  voice.stepInteger = 1;
  if (script.clicks) {
    // Already at full gain, so the click is not ramped in.
    voice.sample = &click;
    voice.stepFraction = 0;
    voice.targetLeft = voice.targetRight = voice.rampTargetLeft = voice.rampTargetRight = 127;
    voice.currentLeft = voice.currentRight = 127 * 256;
    voice.rampFramesLeft = 0;
  } else {
    voice.sample = &noise;
    voice.stepFraction = uint32_t(k) * 0x1234567u;
    voice.targetLeft = (k * 37) % 128;
    voice.targetRight = (k * 53) % 128;
  }
}

// Frames at which ticks start for a script, up to frames.
std::vector<int64_t> TickFrames(const std::vector<int32_t>& samplesPerTick, int64_t frames) {
  std::vector<int64_t> starts;
  int64_t at = 0;
  for (size_t k = 0; at < frames; ++k) {
    starts.push_back(at);
    at += std::max(1, samplesPerTick[k % samplesPerTick.size()]);
  }
  return starts;
}

// The tick number that block b records: the last tick that started inside it or before.
int32_t RecordedTick(const std::vector<int64_t>& starts, int64_t block) {
  int64_t end = (block + 1) * RingBlockFrames;
  return int32_t(std::lower_bound(starts.begin(), starts.end(), end) - starts.begin()) - 1;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFileCallbacks(MemoryOpen, MemoryClose, MemoryRead, MemorySeek, MemoryTell);
    song.channelCount = 4;
    song.defaultSpeed = 6;
    song.defaultBpm = 125;
    SetShowTickHook(ScriptedTick, nullptr);
    Script({300}, true);
  }
  void TearDown() override {
    StopSong(&song);
    SetShowTickHook(nullptr, nullptr);
  }

  void Script(std::vector<int32_t> samplesPerTick, bool clicks) {
    script.samplesPerTick = std::move(samplesPerTick);
    script.clicks = clicks;
    script.ticks = 0;
  }

  // What the ring must play: the song pulled straight from a player of its own, with
  // the script's tick hook when it plays the scripted song.
  std::vector<int16_t> RenderedBlocks(int32_t blocks) { return RenderedBlocks(&song, blocks); }
  std::vector<int16_t> RenderedBlocks(Song* played, int32_t blocks) {
    script.ticks = 0;
    std::unique_ptr<Player> player(new Player());
    InitPlayer(*player, PlayerSettings{});
    if (played == &song) player->tickHook = ScriptedTick;
    EXPECT_TRUE(StartPlayer(*player, played));
    std::vector<int16_t> pcm(size_t(blocks) * RingBlockFrames * 2);
    EXPECT_EQ(RenderFrames(*player, pcm.data(), blocks * RingBlockFrames), blocks * RingBlockFrames);
    StopPlayer(*player);
    script.ticks = 0;
    return pcm;
  }

  // Moves the device by the steps (frames, used in turn) until frames have been played,
  // letting the mixing thread catch up after every step, and returns what it played.
  // After each step, check(frames played) runs.
  template <typename Check>
  std::vector<int16_t> PlayedFrames(int64_t frames, const std::vector<int32_t>& steps, Check check) {
    std::vector<int16_t> pcm(size_t(frames) * 2);
    int64_t played = 0;
    for (size_t s = 0; played < frames; ++s) {
      int64_t step = std::min<int64_t>(steps[s % steps.size()], frames - played);
      if (!VirtualAudioAdvance(uint32_t(step * 4), &pcm[size_t(played) * 2])) break;
      played += step;
      EXPECT_TRUE(VirtualAudioSettle());
      check(played);
    }
    EXPECT_EQ(played, frames);
    return pcm;
  }

  Song song{};
};

TEST_F(Playback, QueriesAreZeroWhenNothingPlays) {
  EXPECT_EQ(GetSongOrder(&song), 0u);
  EXPECT_EQ(GetSongRow(&song), 0u);
  EXPECT_EQ(PlayingSong(), nullptr);
  ASSERT_TRUE(PlaySong(&song));
  EXPECT_EQ(PlayingSong(), &song);
  EXPECT_EQ(GetSongOrder(nullptr), 0u);
  EXPECT_EQ(GetSongRow(nullptr), 0u);
  EXPECT_TRUE(StopSong(&song));
  EXPECT_EQ(GetSongOrder(&song), 0u);
  EXPECT_EQ(GetSongRow(&song), 0u);
  EXPECT_EQ(PlayingSong(), nullptr);
}

TEST_F(Playback, NullSongIsRefused) {
  EXPECT_FALSE(PlaySong(nullptr));
  EXPECT_FALSE(StopSong(nullptr));
}

TEST_F(Playback, StopSongBeforePlayAndTwice) {
  EXPECT_TRUE(StopSong(&song));
  ASSERT_TRUE(PlaySong(&song));
  EXPECT_TRUE(StopSong(&song));
  EXPECT_TRUE(StopSong(&song));
  EXPECT_FALSE(VirtualAudioIsOpen());
  EXPECT_EQ(PlayingSong(), nullptr);
}

TEST_F(Playback, PrefillRendersTheWholeRingBeforeTheDeviceStarts) {
  ASSERT_TRUE(PlaySong(&song));
  EXPECT_TRUE(VirtualAudioIsPlaying());
  // About two seconds in blocks of 20 ms: 100 blocks of 884 frames, 4 bytes each.
  EXPECT_EQ(VirtualAudioRingBytes(), 100u * 884 * 4);
  // A tick every 300 frames.
  EXPECT_EQ(script.ticks, (RingBlockCount * RingBlockFrames + 299) / 300);
  // The position of block 0: ticks 0, 1 and 2 started in it.
  EXPECT_EQ(GetSongRow(&song), 2u);
  EXPECT_EQ(GetSongOrder(&song), 6u);
}

// The device plays exactly the blocks RenderBlock renders one after another, and the
// queries follow the block now playing, whatever steps the device moves in.
TEST_F(Playback, DevicePlaysBlocksInRenderOrderAndQueriesFollowIt) {
  Script({5000, 300, RingBlockFrames, 1, 2000, 77}, false);
  const int32_t blocks = 3 * RingBlockCount + 17;
  std::vector<int16_t> expected = RenderedBlocks(blocks);
  std::vector<int64_t> starts =
      TickFrames(script.samplesPerTick, int64_t(blocks + RingBlockCount) * RingBlockFrames);

  const std::vector<std::vector<int32_t>> stepPatterns = {
      {RingBlockFrames},                         // one block at a time
      {300},                                     // less than a block
      {(RingBlockCount - 1) * RingBlockFrames},  // all but the block playing
      {RingBlockFrames * 3 + 5, 37, RingBlockFrames * 50, 1, 999},
  };
  for (const std::vector<int32_t>& steps : stepPatterns) {
    SCOPED_TRACE(steps[0]);
    script.ticks = 0;
    ASSERT_TRUE(PlaySong(&song));
    std::vector<int16_t> played = PlayedFrames(int64_t(blocks) * RingBlockFrames, steps, [&](int64_t frames) {
      int32_t tick = RecordedTick(starts, frames / RingBlockFrames);
      EXPECT_EQ(GetSongRow(&song), uint32_t(uint8_t(tick))) << frames;
      EXPECT_EQ(GetSongOrder(&song), uint32_t(uint8_t(tick * 3))) << frames;
    });
    EXPECT_TRUE(played == expected);
    EXPECT_TRUE(StopSong(&song));
  }
}

// Ticks start exactly samplesPerTick frames apart whether a tick spans blocks or several
// fall into one; a samplesPerTick below 1 counts as 1 instead of stalling the block.
TEST_F(Playback, TicksStartSamplesPerTickFramesApartAcrossBlocks) {
  const std::vector<std::vector<int32_t>> scripts = {
      {2000},                   // spans blocks
      {300},                    // several per block
      {RingBlockFrames},        // exactly one per block
      {1, 3000, 7, 441, 1500},  // mixed
      {0, 500},                 // no whole frame: one frame
      {-40, 1000},
  };
  const int32_t blocks = 2 * RingBlockCount + 5;
  for (const std::vector<int32_t>& samplesPerTick : scripts) {
    SCOPED_TRACE(samplesPerTick[0]);
    Script(samplesPerTick, true);
    std::vector<int16_t> pcm = RenderedBlocks(blocks);
    std::vector<int64_t> found;
    for (size_t f = 0; f * 2 < pcm.size(); ++f) {
      if (pcm[f * 2] > 1000) found.push_back(int64_t(f));
    }
    EXPECT_EQ(found, TickFrames(samplesPerTick, int64_t(blocks) * RingBlockFrames));
  }
}

// While the mixing thread re-renders finished blocks, a position query on another thread
// must never see the entry of a block rendered for a ring later: that is about two
// seconds ahead of what is heard, and a picture following it would jump.
TEST_F(Playback, QueriesNeverRunAheadWhileBlocksAreRendered) {
  Script({RingBlockFrames}, true);  // one tick per block: block b records row b
  ASSERT_TRUE(PlaySong(&song));
  std::atomic<int32_t> firstUnplayed{0};  // blocks played before the step under way
  std::atomic<int32_t> lastPlaying{0};    // the block playing once the step is done
  std::atomic<bool> done{false};
  std::atomic<int32_t> aheadSeen{0};
  std::thread reader([&] {
    while (!done) {
      int32_t low = firstUnplayed;
      uint32_t row = GetSongRow(&song);
      int32_t high = lastPlaying;
      // Rows wrap at 256; a step spans fewer blocks than the distance a ring ahead.
      int32_t distance = int32_t((row - uint32_t(low)) & 255u);
      if (distance > high - low + 1 && distance < 255) ++aheadSeen;
    }
  });
  const int32_t step = 20;  // blocks per move of the device
  for (int32_t played = 0; played < 200 * step; played += step) {
    firstUnplayed = played;
    lastPlaying = played + step;
    if (!VirtualAudioAdvance(uint32_t(step) * RingBlockBytes, nullptr)) break;
    ASSERT_TRUE(VirtualAudioSettle());
  }
  done = true;
  reader.join();
  EXPECT_EQ(aheadSeen, 0);
}

// The device's byte count wraps at 2^32, which is not a multiple of the ring: playback
// carries on seamlessly across it.
TEST_F(Playback, DeviceByteCountWrapKeepsTheRingInStep) {
  Script({700, 1300, 250}, false);
  const int32_t blocks = 2 * RingBlockCount;
  std::vector<int16_t> expected = RenderedBlocks(blocks);
  std::vector<int64_t> starts =
      TickFrames(script.samplesPerTick, int64_t(blocks + RingBlockCount) * RingBlockFrames);

  script.ticks = 0;
  ASSERT_TRUE(PlaySong(&song));
  // Whole rings change nothing in the ring; stop about 40 blocks short of the wrap.
  uint32_t wholeRings = uint32_t((uint64_t(1) << 32) / RingBytes) * RingBytes;
  ASSERT_TRUE(VirtualAudioAdvance(wholeRings, nullptr));
  ASSERT_TRUE(VirtualAudioSettle());
  EXPECT_EQ(GetSongRow(&song), uint32_t(uint8_t(RecordedTick(starts, 0))));
  std::vector<int16_t> played =
      PlayedFrames(int64_t(blocks) * RingBlockFrames, {RingBlockFrames}, [&](int64_t frames) {
        EXPECT_EQ(GetSongRow(&song), uint32_t(uint8_t(RecordedTick(starts, frames / RingBlockFrames))))
            << frames;
      });
  EXPECT_TRUE(played == expected);
}

// A song loaded from XM bytes, played by the sequencer with a tempo change on the way.
TEST_F(Playback, LoadedSongPlaysTheSameThroughTheRing) {
  XmSong written;
  written.channels = 2;
  written.speed = 3;
  written.bpm = 140;
  written.orders = {0, 0};
  XmInstrument lead;
  XmSample saw;
  for (int i = 0; i < 50; ++i) saw.frames.push_back(int16_t(i * 1200 - 30000));
  saw.loopType = 1;
  saw.loopLength = 50;
  lead.samples = {saw};
  written.instruments = {lead};
  XmPattern pattern;
  pattern.rows = 16;
  pattern.cells.resize(32);
  for (int row = 0; row < 16; row += 2)
    pattern.cells[size_t(row) * 2] = {uint8_t(40 + row), 1, 0, 0x04, 0x38};
  pattern.cells[1] = {52, 1, 0x30, 0, 0};
  pattern.cells[8 * 2 + 1] = {0, 0, 0, 0x0F, 0xA0};  // BPM 160 from row 8
  written.patterns = {pattern};
  Song* loaded = LoadBytes(WriteXm(written));
  ASSERT_NE(loaded, nullptr);

  const int32_t blocks = 2 * RingBlockCount + 50;
  std::vector<int16_t> expected = RenderedBlocks(loaded, blocks);
  SetShowTickHook(nullptr, nullptr);
  ASSERT_TRUE(PlaySong(loaded));
  std::vector<int16_t> played =
      PlayedFrames(int64_t(blocks) * RingBlockFrames, {RingBlockFrames, 500}, [](int64_t) {});
  EXPECT_TRUE(played == expected);
  EXPECT_NE(std::count(expected.begin(), expected.end(), int16_t(0)), std::ptrdiff_t(expected.size()));
  EXPECT_TRUE(FreeSong(loaded));
  EXPECT_EQ(PlayingSong(), nullptr);
}

TEST_F(Playback, PlaySongAgainRestartsFromTheBeginning) {
  Script({500, 1200}, false);
  std::vector<int16_t> expected = RenderedBlocks(3);
  script.ticks = 0;
  ASSERT_TRUE(PlaySong(&song));
  PlayedFrames(int64_t(RingBlockCount + 40) * RingBlockFrames, {RingBlockFrames * 20}, [](int64_t) {});
  script.ticks = 0;
  ASSERT_TRUE(PlaySong(&song));
  std::vector<int16_t> played = PlayedFrames(3 * RingBlockFrames, {RingBlockFrames}, [](int64_t) {});
  EXPECT_TRUE(played == expected);
}

TEST_F(Playback, MissingFileCallbacksStopAndRefuse) {
  ASSERT_TRUE(PlaySong(&song));
  SetFileCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(PlaySong(&song));
  EXPECT_EQ(PlayingSong(), nullptr);
  EXPECT_FALSE(VirtualAudioIsOpen());
  EXPECT_EQ(GetSongRow(&song), 0u);
}

TEST_F(Playback, FailingDeviceOpenPlaysNothing) {
  VirtualAudioFailNextOpen();
  EXPECT_FALSE(PlaySong(&song));
  EXPECT_FALSE(VirtualAudioIsOpen());
  EXPECT_EQ(GetSongOrder(&song), 0u);
  EXPECT_EQ(GetSongRow(&song), 0u);
  EXPECT_EQ(script.ticks, 0);  // nothing was rendered
  EXPECT_TRUE(StopSong(&song));
  EXPECT_EQ(PlayingSong(), nullptr);
  EXPECT_TRUE(PlaySong(&song));  // the next open succeeds
  EXPECT_TRUE(VirtualAudioIsPlaying());
}

TEST_F(Playback, ThreadThatDoesNotStartStillStops) {
  VirtualThreadFailNextStart();
  EXPECT_TRUE(PlaySong(&song));
  EXPECT_TRUE(VirtualAudioAdvance(RingBlockBytes, nullptr));
  EXPECT_FALSE(VirtualAudioSettle(100));  // nobody renders
  EXPECT_TRUE(StopSong(&song));
  EXPECT_FALSE(VirtualAudioIsOpen());
}

// Includes a stop straight after the start, before the thread has run at all.
TEST_F(Playback, ThousandStartStopCyclesNeitherHangNorLeak) {
  ASSERT_TRUE(PlaySong(&song));
  ASSERT_TRUE(StopSong(&song));
  size_t before = HeapInUse();
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(PlaySong(&song));
    if (i % 2) {
      ASSERT_TRUE(VirtualAudioAdvance(RingBlockBytes * (1 + i % 7), nullptr));
      ASSERT_TRUE(VirtualAudioSettle());
    }
    ASSERT_TRUE(StopSong(&song));
  }
  // One leaked ring would be 350 KB.
  EXPECT_LT(HeapInUse(), before + 64 * 1024);
}

}  // namespace
