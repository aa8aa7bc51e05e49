// Volume, panning and restart effects and the volume column, through the sequencer.
#include <gtest/gtest.h>

#include <vector>

#include "music/effects.h"
#include "music/sequencer.h"
#include "support/song_builder.h"

namespace {

// Checks what volume, panning and restart commands leave behind after whole rows. Cells go into a
// ScopedSong, the shared TestPlayer() is advanced, and the results are read at two levels: the
// channel holds the effect's own arithmetic, while its voice holds the value after limits and
// global volume. The row helpers play a row each time they are called, so successive calls walk
// through successive rows and cannot be reordered. Restarts are recognised by the channel's voice
// pointer changing.
constexpr uint8_t NoteC4 = 49;

// Plays the next row and returns the channel volume after each of its ticks: front() is the row
// start, back() the end of the row.
std::vector<int32_t> VolumesOfRow(Song* song) {
  return CollectOverRow(song, [] { return TestPlayer().channels[0].volume; });
}

// Five later ticks at 2 each add 10 a row: 16, 26, 36, 46. In 0x23 up 2 beats down 3, so the third
// row also gains 10, and the last one loses 5 * 4 = 20.
TEST(EffectVolumeSlide, MemoryAndNibblePrecedence) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0x20, EffectVolumeSlide, 0x20};  // from 16, up 2 a tick
  s.Cell(1) = {0, 0, 0, EffectVolumeSlide, 0x00};          // repeats A20
  s.Cell(2) = {0, 0, 0, EffectVolumeSlide, 0x23};          // the high nibble wins
  s.Cell(3) = {0, 0, 0, EffectVolumeSlide, 0x04};
  EXPECT_EQ(VolumesOfRow(s.song), (std::vector<int32_t>{16, 18, 20, 22, 24, 26}));
  EXPECT_EQ(VolumesOfRow(s.song).back(), 36);
  EXPECT_EQ(VolumesOfRow(s.song).back(), 46);
  EXPECT_EQ(VolumesOfRow(s.song).back(), 26);
}

// Set volume stores 0x50 = 80 as it is. Sliding down just subtracts, giving 79, but sliding up
// applies the limit, so 80 + 1 ends at 64 and the channel gets quieter.
TEST(EffectVolumeSlide, SetVolumeAbove64SlidesDownByStepsButUpToTheLimit) {
  ScopedSong s(2);
  s.Cell(0, 0) = {NoteC4, 1, 0, EffectSetVolume, 0x50};
  s.Cell(1, 0) = {0, 0, 0, EffectVolumeSlide, 0x01};
  s.Cell(0, 1) = {NoteC4, 1, 0, EffectSetVolume, 0x50};
  s.Cell(1, 1) = {0, 0, 0, EffectVolumeSlide, 0x10};
  RunTicks(s.song, 6);
  EXPECT_EQ(TestPlayer().channels[0].volume, 80);
  RunTicks(s.song, 2);
  EXPECT_EQ(TestPlayer().channels[0].volume, 79);
  EXPECT_EQ(TestPlayer().channels[1].volume, 64);
}

TEST(EffectFineVolumeSlide, UpAndDownShareOneMemory) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0x30, EffectExtended, 0xB3};  // 32 - 3
  s.Cell(1) = {0, 0, 0, EffectExtended, 0xA0};          // + 3 from the shared memory
  s.Cell(2) = {0, 0, 0, EffectExtended, 0xAF};
  s.Cell(3) = {0, 0, 0, EffectExtended, 0xA0};
  s.Cell(4) = {0, 0, 0, EffectExtended, 0xA0};  // stops at 64
  // Six equal values show that the fine slide acts once, at the row start. The memory then holds 3
  // until 0xAF replaces it with 15: 29, 32, 47, 62, and 77 cut to 64.
  EXPECT_EQ(VolumesOfRow(s.song), (std::vector<int32_t>(6, 29)));
  EXPECT_EQ(VolumesOfRow(s.song).front(), 32);
  EXPECT_EQ(VolumesOfRow(s.song).front(), 47);
  EXPECT_EQ(VolumesOfRow(s.song).front(), 62);
  EXPECT_EQ(VolumesOfRow(s.song), (std::vector<int32_t>(6, 64)));
}

TEST(EffectGlobalVolume, SetIsLimitedAndSlideMovesTheSong) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, EffectGlobalVolume, 0x50};
  s.Cell(1) = {0, 0, 0, EffectGlobalVolume, 0x20};
  s.Cell(2) = {0, 0, 0, EffectGlobalVolumeSlide, 0x05};
  s.Cell(3) = {0, 0, 0, EffectGlobalVolumeSlide, 0x00};
  s.Cell(4) = {0, 0, 0, EffectGlobalVolumeSlide, 0x30};
  // 0x50 is 80 and is limited to 64. The slide moves on five ticks of a row, so down 5 takes 32 to
  // 7, its repeat stops at 0, and up 3 then reaches 15.
  RunTicks(s.song, 6);
  EXPECT_EQ(TestPosition().globalVolume, 64);
  RunTicks(s.song, 6);
  EXPECT_EQ(TestPosition().globalVolume, 32);
  // With the global volume at 32 of 64 the voice gets half of its full 127, rounded down.
  EXPECT_EQ(TestPlayer().channels[0].voice->volume, 63);
  RunTicks(s.song, 6);
  EXPECT_EQ(TestPosition().globalVolume, 7);
  RunTicks(s.song, 6);
  EXPECT_EQ(TestPosition().globalVolume, 0);
  RunTicks(s.song, 6);
  EXPECT_EQ(TestPosition().globalVolume, 15);
}

TEST(EffectPanning, SetCoarseAndSlide) {
  struct Case {
    uint8_t effect, param;
    int32_t panning;  // after one row of 6 ticks, from the sample's 128
  } cases[] = {
      {EffectSetPanning, 0x30, 0x30},  {EffectExtended, 0x8F, 240},     {EffectPanningSlide, 0x20, 128 + 10},
      {EffectPanningSlide, 0x03, 113}, {EffectPanningSlide, 0xF0, 203}, {EffectPanningSlide, 0x0F, 53},
  };
  for (const Case& c : cases) {
    ScopedSong s;
    s.Cell(0) = {NoteC4, 1, 0, c.effect, c.param};
    RunTicks(s.song, 6);
    EXPECT_EQ(TestPlayer().channels[0].panning, c.panning) << int(c.effect) << " " << int(c.param);
    EXPECT_EQ(TestPlayer().channels[0].voice->panning, c.panning);
  }
  // Two rows of the same slide ask for 128 + 2 * 75 = 278. The effect limits the channel's own
  // panning to 255, which the volume column's slide does not.
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, EffectPanningSlide, 0xF0};
  s.Cell(1) = {0, 0, 0, EffectPanningSlide, 0x00};
  RunTicks(s.song, 12);
  EXPECT_EQ(TestPlayer().channels[0].panning, 255);
}

struct ColumnCase {
  uint8_t column;
  int32_t volume, panning;  // after a row of 6 ticks, from the sample's 64 and 128
};

TEST(VolumeColumn, VolumeAndPanningCommands) {
  // Column slides run on all six ticks, one more than the effect slides: 0x62 takes off 6 * 2 =
  // 12, and 0xD3 and 0xE3 move the panning by 18. Set panning multiplies its nibble by 16, so 0xC4
  // gives 64.
  const ColumnCase cases[] = {
      {0x10, 0, 128},  {0x30, 32, 128}, {0x50, 64, 128},
      {0x55, 64, 128}, {0x05, 64, 128}, {0x62, 52, 128},  // down 2 on the row start and on every later tick
      {0x72, 64, 128},                                    // up, limited
      {0x84, 60, 128},                                    // fine: the row start only
      {0x94, 64, 128}, {0xC4, 64, 64},  {0xD3, 64, 110},  // panning slide on every tick
      {0xE3, 64, 146},
  };
  for (const ColumnCase& c : cases) {
    ScopedSong s;
    s.Cell(0) = {NoteC4, 1, c.column, 0, 0};
    RunTicks(s.song, 6);
    EXPECT_EQ(TestPlayer().channels[0].volume, c.volume) << std::hex << int(c.column);
    EXPECT_EQ(TestPlayer().channels[0].panning, c.panning) << std::hex << int(c.column);
  }
}

TEST(VolumeColumn, PanningSlidesAreUnlimitedButTheVoiceGetsARange) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0xCF, 0, 0};  // 240
  s.Cell(1) = {0, 0, 0xEF, 0, 0};
  RunTicks(s.song, 12);
  EXPECT_EQ(TestPlayer().channels[0].panning, 240 + 6 * 15);
  EXPECT_EQ(TestPlayer().channels[0].voice->panning, 255);
}

TEST(VolumeColumn, VibratoSpeedAndDepth) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0xA4, 0, 0};
  s.Cell(1) = {0, 0, 0xBF, 0, 0};
  RunTicks(s.song, 6);
  EXPECT_EQ(TestPlayer().channels[0].vibratoSpeed, 4);
  // Setting the speed in the column does not move the phase, so the next row's vibrato begins at
  // 0.
  EXPECT_EQ(TestPlayer().channels[0].vibratoPosition, 0);
  RunTicks(s.song, 6);  // five later ticks move the phase by 4 each, the last one applied at 16
  EXPECT_EQ(TestPlayer().channels[0].vibratoDepth, 15);
  EXPECT_EQ(TestPlayer().channels[0].vibratoPosition, 20);
  EXPECT_EQ(TestPlayer().channels[0].periodOffset, -116);
}

// The first row moves the phase to 20, so on tick 2 of the second row the column's vibrato has an
// offset of its own. Exactly 12 * 64 = 768 shows that the arpeggio replaces that offset and does
// not add to it.
TEST(VolumeColumn, EffectVibratoReplacesTheColumnOffset) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, EffectVibrato, 0x40};  // speed 4, no depth yet
  s.Cell(1) = {0, 0, 0xBF, EffectArpeggio, 0x0C};
  RunTicks(s.song, 6);
  RunTicks(s.song, 3);  // tick 2: arpeggio of 12 semitones
  EXPECT_EQ(TestPlayer().channels[0].periodOffset, 12 * 64);
}

// Counts the note starts of the row: each one moves the channel to its partner slot.
int32_t RestartsInRow(Song*) {
  int32_t restarts = 0;
  // Has to be entered between rows. The position's tick is 0 at that point, so the test for 0
  // comes after the tick has run; tested first, it would end the loop at once.
  do {
    Voice* before = TestPlayer().channels[0].voice;
    SequencerTick(TestPlayer());
    if (TestPlayer().channels[0].voice != before) ++restarts;
  } while (TestPosition().tick != 0);
  return restarts;
}

TEST(EffectRetrigger, RestartsEveryXTicks) {
  ScopedSong s;
  // Seven ticks, 0 to 6, hold two multiples of 3, so the count shows that the restart repeats; six
  // ticks would hold only tick 3.
  TestPosition().speed = 7;
  s.Cell(0) = {NoteC4, 1, 0, 0, 0};
  s.Cell(1) = {0, 0, 0, EffectExtended, 0x93};
  s.Cell(2) = {0, 0, 0, EffectExtended, 0x90};
  // Plays the row with the note and drops its count, leaving the next call to see only the
  // retrigger's restarts.
  RestartsInRow(s.song);
  EXPECT_EQ(RestartsInRow(s.song), 2);  // ticks 3 and 6
  // A zero interval means no restart here; it does not bring back the 3 of the row before.
  EXPECT_EQ(RestartsInRow(s.song), 0);
}

TEST(EffectMultiRetrig, RestartsAndChangesTheVolume) {
  ScopedSong s;
  TestPosition().speed = 7;
  s.Cell(0) = {NoteC4, 1, 0, EffectMultiRetrig, 0x13};
  s.Cell(1) = {0, 0, 0, EffectMultiRetrig, 0x03};
  s.Cell(2) = {0, 0, 0, EffectMultiRetrig, 0x00};  // keeps interval 3 and volume change 0
  EXPECT_EQ(RestartsInRow(s.song), 2);             // ticks 3 and 6; the note itself started on the idle slot
  EXPECT_EQ(TestPlayer().channels[0].volume, 62);
  EXPECT_EQ(RestartsInRow(s.song), 2);
  // Still 62: the zero volume nibble of 0x03 counts as no change. Had it repeated the earlier 1,
  // two more restarts would have left 60.
  EXPECT_EQ(TestPlayer().channels[0].volume, 62);
  EXPECT_EQ(RestartsInRow(s.song), 2);
}

TEST(EffectMultiRetrig, VolumeChangeTable) {
  // Codes 1 to 5 take off 1, 2, 4, 8 and 16, and 9 to 13 add the same amounts. Codes 6 and 7 scale
  // to two thirds and a half, 14 and 15 to one and a half and double; 0 and 8 change nothing.
  const int32_t from32[16] = {32, 31, 30, 28, 24, 16, 21, 16, 32, 33, 34, 36, 40, 48, 48, 64};
  for (uint8_t code = 0; code < 16; ++code) {
    ScopedSong s;
    TestPosition().speed = 2;
    // Interval 1 at speed 2 restarts only on tick 1, so the volume change is applied exactly once.
    s.Cell(0) = {NoteC4, 1, 0x30, EffectMultiRetrig, uint8_t(code << 4 | 1)};
    RunTicks(s.song, 2);
    EXPECT_EQ(TestPlayer().channels[0].volume, from32[code]) << int(code);
  }
  // The column sets the volume first, as its value less 0x10. 0x38 is 40, doubled to 80 and cut to
  // 64; 0x1A is 10, and taking off 16 stops at 0.
  struct Limit {
    uint8_t code;
    uint8_t column;
    int32_t volume;
  } limits[] = {{15, 0x38, 64}, {13, 0x40, 64}, {5, 0x1A, 0}, {14, 0x50, 64}};
  for (const Limit& c : limits) {
    ScopedSong s;
    TestPosition().speed = 2;
    s.Cell(0) = {NoteC4, 1, c.column, EffectMultiRetrig, uint8_t(c.code << 4 | 1)};
    RunTicks(s.song, 2);
    EXPECT_EQ(TestPlayer().channels[0].volume, c.volume) << int(c.code);
  }
}

TEST(EffectNoteCut, SilencesOnItsTick) {
  ScopedSong s;
  s.Cell(0) = {NoteC4, 1, 0, EffectExtended, 0xC2};
  s.Cell(1) = {NoteC4, 1, 0, EffectExtended, 0xC0};  // tick 0 is never a later tick
  EXPECT_EQ(VolumesOfRow(s.song), (std::vector<int32_t>{64, 64, 0, 0, 0, 0}));
  EXPECT_EQ(TestPlayer().channels[0].voice->volume, 0);
  // The new note brings the volume back to the sample's 64 after the cut, and a cut on tick 0
  // leaves it there for the whole row.
  EXPECT_EQ(VolumesOfRow(s.song), (std::vector<int32_t>(6, 64)));
}

}  // namespace
