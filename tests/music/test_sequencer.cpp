// Tempo, row timing and the song position: pattern ends, jumps, breaks, loops,
// delays and the restart position, and songs whose shape the loader would not give.
#include <gtest/gtest.h>

#include <memory>

#include <utility>
#include <vector>

#include "music/effects.h"
#include "music/sequencer.h"
#include "support/song_builder.h"

namespace {

using Positions = std::vector<std::pair<int32_t, int32_t>>;

// Ticks from one row start to the next, for the next rowCount rows.
std::vector<int32_t> TicksPerRow(Song* song, int32_t rowCount) {
  std::vector<int32_t> ticks;
  // Each call collects one entry per tick of a row, so only the number of entries counts; the
  // zeros themselves are thrown away. A second call goes on from the row where the first stopped.
  for (int32_t r = 0; r < rowCount; ++r)
    ticks.push_back(int32_t(CollectOverRow(song, [] { return 0; }).size()));
  return ticks;
}

TEST(Tempo, SetBpmGivesFramesPerTick) {
  Player& player = TestPlayer();
  SetBpm(player, 140);
  // 110250 / 140 is 787.5, and the fraction is dropped, not rounded.
  EXPECT_EQ(player.position.samplesPerTick, 787);
  SetBpm(player, 125);
  EXPECT_EQ(player.position.samplesPerTick, 882);
  for (int32_t bpm = 1; bpm <= 999; ++bpm) {
    SetBpm(player, bpm);
    ASSERT_EQ(player.position.samplesPerTick, 110250 / bpm) << bpm;  // 2.5 * 44100 / bpm
  }
}

// A tick lasts 2.5 / BPM seconds at any output rate.
TEST(Tempo, TickLengthFollowsTheOutputRate) {
  // Output rate, BPM and the frames expected. The last case shows the rounding down at another
  // rate: 2.5 * 22050 / 140 is 393.75, which gives 393.
  const int32_t cases[][3] = {{48000, 125, 960}, {8000, 125, 160}, {192000, 125, 3840}, {22050, 140, 393}};
  for (const auto& c : cases) {
    PlayerSettings settings;
    settings.outputRate = c[0];
    // A player of its own, so the shared test player keeps its output rate for the other tests.
    std::unique_ptr<Player> player(new Player());
    InitPlayer(*player, settings);
    SetBpm(*player, c[1]);
    EXPECT_EQ(player->position.samplesPerTick, c[2]) << c[0];
  }
}

TEST(Tempo, BpmWithoutATickLengthStaysPlayable) {
  // Zero and negative tempos count as BPM 1, hence 110250 frames. At 200000 the division gives 0,
  // which is raised to 1, as a tick of no frames would never move the song on.
  const int32_t cases[][2] = {{0, 110250}, {-5, 110250}, {-32768, 110250}, {200000, 1}, {INT32_MAX, 1}};
  for (const auto& c : cases) {
    SetBpm(TestPlayer(), c[0]);
    EXPECT_EQ(TestPosition().samplesPerTick, c[1]) << c[0];
  }
}

TEST(Tempo, RowsLastSpeedTicksAndEffectFChangesTempo) {
  ScopedSong s;
  s.song->defaultSpeed = 3;
  s.song->defaultBpm = 140;
  // Speed and BPM are taken from the song here, so the defaults have to be set before this call.
  StartSong(s.song);
  EXPECT_EQ(TestPosition().samplesPerTick, 787);
  s.Cell(1) = {0, 0, 0, EffectSpeedOrBpm, 0x05};
  s.Cell(2) = {0, 0, 0, EffectSpeedOrBpm, 0x20};  // 32: a BPM
  s.Cell(3) = {0, 0, 0, EffectSpeedOrBpm, 0x00};
  s.Cell(5) = {0, 0, 0, EffectSpeedOrBpm, 0x01};
  // Row 0 has the default 3 ticks. F05 already counts for its own row 1, and the 0x20 in row 2
  // changes the BPM while the speed stays 5.
  EXPECT_EQ(TicksPerRow(s.song, 3), (std::vector<int32_t>{3, 5, 5}));
  EXPECT_EQ(TestPosition().samplesPerTick, 110250 / 32);
  EXPECT_EQ(TicksPerRow(s.song, 3), (std::vector<int32_t>{1, 1, 1}));  // F00 and F01: every tick a row
}

TEST(Tempo, PatternDelayRepeatsTheRowsTicksWithItsEffects) {
  ScopedSong s(2);
  TestPosition().speed = 3;
  // The volume column's 0x10 sets volume 0 and the slide adds 1 on each tick after the first. The
  // row lasts 3 * (1 + 2) = 9 ticks, so the volume ends at 8.
  s.Cell(0, 0) = {49, 1, 0x10, EffectVolumeSlide, 0x10};
  s.Cell(0, 1) = {0, 0, 0, EffectExtended, 0xE2};  // two more times the speed of 3
  EXPECT_EQ(TicksPerRow(s.song, 2), (std::vector<int32_t>{9, 3}));
  EXPECT_EQ(TestPosition().patternDelayTicks, 0);
  EXPECT_EQ(TestPlayer().channels[0].volume, 8) << "the slide ran on all eight later ticks of the delayed row";
}

TEST(Position, PatternEndsAdvanceAndTheLastOrderRestarts) {
  ScopedSong s(1, LinearFrequencyTable, 3, 2);
  s.song->restartPosition = 1;
  // After order 2 the song goes on at order 1, so order 0 is heard just once.
  EXPECT_EQ(PlayRows(s.song, 9),
            (Positions{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {1, 0}, {1, 1}, {2, 0}}));
}

TEST(Position, RestartPositionOutsideTheSongPlaysFromTheStart) {
  // Two orders make 2 the first value past the end; the others are far past it and below zero.
  for (int16_t restart : {int16_t(2), int16_t(255), int16_t(-3)}) {
    ScopedSong s(1, LinearFrequencyTable, 2, 1);
    s.song->restartPosition = restart;
    EXPECT_EQ(PlayRows(s.song, 3), (Positions{{0, 0}, {1, 0}, {0, 0}})) << restart;
  }
}

TEST(Position, PatternBreakGoesToARowOfTheNextOrder) {
  struct Case {
    uint8_t param;
    int32_t row;
  } cases[] = {{0x40, 40}, {0x00, 0}, {0x63, 63}, {0x64, 0}, {0x1F, 25}, {0xFF, 0}};
  // The parameter's two hex digits are read as decimal tens and units: 0x1F is 1 * 10 + 15 = row
  // 25. Results past row 63, such as 64 from 0x64, become row 0.
  for (const Case& c : cases) {
    ScopedSong s(1, LinearFrequencyTable, 2);
    s.Cell(3) = {0, 0, 0, EffectPatternBreak, c.param};
    // Rows 0 to 3 play first, so the fifth position is where the break landed.
    EXPECT_EQ(PlayRows(s.song, 5).back(), std::make_pair(1, c.row)) << std::hex << int(c.param);
  }
}

TEST(Position, PatternBreakOnTheLastOrderGoesToOrderZero) {
  ScopedSong s(1, LinearFrequencyTable, 3);
  // A restart position other than 0 tells the two rules apart: running off the last order would go
  // to order 1, but a break there goes to order 0.
  s.song->restartPosition = 1;
  s.Cell(0, 0, 2) = {0, 0, 0, EffectPatternBreak, 0x05};
  s.Cell(0, 0, 1) = {0, 0, 0, EffectPositionJump, 2};
  s.Cell(0, 0, 0) = {0, 0, 0, EffectPositionJump, 1};
  EXPECT_EQ(PlayRows(s.song, 4), (Positions{{0, 0}, {1, 0}, {2, 0}, {0, 5}}));
}

TEST(Position, JumpAndBreakInOneRowTakeTheLaterChannelsPart) {
  // A later jump overrides an earlier break; a later break keeps an earlier jump's order.
  struct Case {
    PatternCell first, second;
    std::pair<int32_t, int32_t> next;
  } cases[] = {
      {{0, 0, 0, EffectPatternBreak, 0x10}, {0, 0, 0, EffectPositionJump, 5}, {5, 0}},
      {{0, 0, 0, EffectPositionJump, 5}, {0, 0, 0, EffectPatternBreak, 0x10}, {5, 10}},
      {{0, 0, 0, EffectPositionJump, 5}, {0, 0, 0, EffectPositionJump, 3}, {3, 0}},
      {{0, 0, 0, EffectPositionJump, 9}, {0, 0, 0, 0, 0}, {0, 0}},  // past the song: order 0
      {{0, 0, 0, EffectExtended, 0x60}, {0, 0, 0, EffectPatternBreak, 0x02}, {1, 2}},
  };
  for (const Case& c : cases) {
    ScopedSong s(3, LinearFrequencyTable, 6);
    // Channels are read in ascending order, so the cell on channel 2 is handled after the one on
    // channel 0.
    s.Cell(0, 0) = c.first;
    s.Cell(0, 2) = c.second;
    EXPECT_EQ(PlayRows(s.song, 2).back(), c.next) << int(c.first.effect) << " " << int(c.second.effect);
  }
}

TEST(Position, PatternLoopPlaysItsRowsThreeTimes) {
  // The 24 rows are 8 before the loop, three passes over the 5 rows from 8 to 12, and row 13 to
  // show that the loop ends.
  ScopedSong s(1, LinearFrequencyTable, 1, 16);
  s.Cell(8) = {0, 0, 0, EffectExtended, 0x60};
  s.Cell(12) = {0, 0, 0, EffectExtended, 0x62};
  std::vector<int32_t> rows;
  for (const auto& position : PlayRows(s.song, 24)) rows.push_back(position.second);
  EXPECT_EQ(rows, (std::vector<int32_t>{0,  1, 2, 3,  4,  5,  6, 7, 8,  9,  10, 11,
                                        12, 8, 9, 10, 11, 12, 8, 9, 10, 11, 12, 13}));
}

TEST(Position, PatternLoopIsOverriddenByALaterJump) {
  ScopedSong s(2, LinearFrequencyTable, 3, 8);
  // Alone, this loop would keep the fourth row in order 0; the jump on the next channel is read
  // later and wins.
  s.Cell(2, 0) = {0, 0, 0, EffectExtended, 0x61};
  s.Cell(2, 1) = {0, 0, 0, EffectPositionJump, 2};
  EXPECT_EQ(PlayRows(s.song, 4).back(), std::make_pair(2, 0));
}

TEST(Position, BreakToARowTheNextPatternLacksPlaysItsFirstRow) {
  ScopedSong s(1, LinearFrequencyTable, 3, 8);
  ResizePattern(s.song, 1, 8);
  // 0x10 means row 10, which a pattern of 8 rows does not have.
  s.Cell(1) = {0, 0, 0, EffectPatternBreak, 0x10};
  s.Cell(0, 0, 1) = {49, 1, 0, 0, 0};
  EXPECT_EQ(PlayRows(s.song, 4), (Positions{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
  EXPECT_NE(TestPlayer().channels[0].voice->sample, nullptr) << "row 0 of order 1 was played";
}

TEST(Position, EmptyAndMissingPatternsPassWithoutReadingCells) {
  ScopedSong s(1, LinearFrequencyTable, 3, 2);
  ResizePattern(s.song, 1, 0);      // no rows, no cells
  free(s.song->patterns[2].cells);  // rows but no cells
  // Cleared so that nothing later reads or frees the released cells.
  s.song->patterns[2].cells = nullptr;
  SetOrders(s.song, {0, 1, 2, 7});  // 7: no such pattern
  // A pattern without rows and a missing pattern each take up one row, at row 0, while the pattern
  // without cells still lasts its 2 rows.
  EXPECT_EQ(PlayRows(s.song, 7), (Positions{{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}, {3, 0}, {0, 0}}));
}

TEST(Position, EmptySongOrderTableKeepsPlayingOrderZero) {
  ScopedSong s(1, LinearFrequencyTable, 1, 2);
  // With no orders the song still plays order 0 and comes back to it after the pattern's 2 rows.
  s.song->songLength = 0;
  EXPECT_EQ(PlayRows(s.song, 3), (Positions{{0, 0}, {0, 1}, {0, 0}}));
}

TEST(Position, MoreChannelsThanTheTableHoldsPlaysTheFirst32) {
  ScopedSong s(40, LinearFrequencyTable, 1, 4);
  for (int32_t c = 0; c < 40; ++c) s.Cell(1, c) = {49, 1, 0, 0, 0};
  StartSong(s.song);
  // Twelve ticks cover rows 0 and 1, so the notes in row 1 have started and the PlayRows call
  // below goes on at row 2.
  RunTicks(s.song, 12);
  EXPECT_NE(TestPlayer().channels[31].voice->sample, nullptr);
  EXPECT_EQ(TestPlayer().channels[31].volume, 64);
  EXPECT_EQ(PlayRows(s.song, 1).back(), std::make_pair(0, 2)) << "the row stride is the song's 40 channels";
}

TEST(Position, ResetStartsAtOrderZeroWithTheDefaults) {
  ScopedSong s(2);
  s.song->defaultSpeed = 4;
  s.song->defaultBpm = 140;
  s.song->restartPosition = 0;
  // Each field gets a value unlike its starting one, so that a field the start forgets to reset
  // shows up.
  TestPosition().order = 5;
  TestPosition().row = 9;
  TestPosition().tick = 2;
  TestPosition().globalVolume = 3;
  TestPosition().patternDelayTicks = 6;
  TestPosition().tickSamplesLeft = 100;
  // Voice 200 lies far past the song's two channels: the whole voice table has to be reset, unlike
  // the channels.
  TestPlayer().voices[200].sample = &TestPlayer().noSample;
  TestPlayer().channels[1].volume = 50;
  TestPlayer().channels[5].volume = 50;
  StartSong(s.song);
  EXPECT_EQ(TestPosition().order, 0);
  EXPECT_EQ(TestPosition().row, 0);
  EXPECT_EQ(TestPosition().tick, 0);
  EXPECT_EQ(TestPosition().speed, 4);
  EXPECT_EQ(TestPosition().samplesPerTick, 787);
  EXPECT_EQ(TestPosition().globalVolume, 64);
  // Order 0 and row 0 are valid targets, so -1 stands for no jump or break waiting.
  EXPECT_EQ(TestPosition().nextOrder, -1);
  EXPECT_EQ(TestPosition().nextRow, -1);
  EXPECT_EQ(TestPosition().patternDelayTicks, 0);
  EXPECT_EQ(TestPosition().tickSamplesLeft, 0);
  for (int32_t v = 0; v < VoiceTableSize; ++v) {
    ASSERT_EQ(TestPlayer().voices[v].slot, v);
    ASSERT_EQ(TestPlayer().voices[v].stepInteger, 1);
    ASSERT_EQ(TestPlayer().voices[v].sample, nullptr);
  }
  EXPECT_EQ(TestPlayer().channels[1].volume, 0);
  EXPECT_EQ(TestPlayer().channels[1].voice, &TestPlayer().voices[1]);
  EXPECT_EQ(TestPlayer().channels[5].volume, 50) << "channels past the song's are left alone";
}

}  // namespace
