// Note periods of both tables, and the frequency and mixer step of a period.
#include <gtest/gtest.h>

#include <cmath>

#include "music/pitch.h"
#include "support/song_builder.h"

namespace {

struct AmigaCase {
  int32_t note;
  int32_t finetune;
  int32_t period;
};

TEST(Pitch, AmigaPeriodOfNotesAndFinetunes) {
  const AmigaCase cases[] = {
      {48, 0, 1712},     // C-4, the reference note
      {95, 0, 113},      // highest note of the map
      {0, 0, 27392},     // 13.375 * 2^11
      {47, 0, 1813},     // a semitone down
      {48, 127, 1616},   // positive finetune: 127/128 of the way to note 49 (1615)
      {48, 64, 1664},    // half way up
      {48, -128, 1813},  // negative finetune: the whole way to note 47
      {0, -50, 27992},   // note 0 measures a negative finetune against note 1
  };
  for (const AmigaCase& c : cases) {
    EXPECT_EQ(AmigaPeriod(c.note, c.finetune), c.period) << "note " << c.note << " finetune " << c.finetune;
  }
}

TEST(Pitch, NotePeriodInBothTables) {
  EXPECT_EQ(NotePeriod(48, 0, LinearFrequencyTable), 4608);
  EXPECT_EQ(NotePeriod(0, 0, LinearFrequencyTable), 7680);
  EXPECT_EQ(NotePeriod(48, 127, LinearFrequencyTable), 4608 - 63);  // finetune / 2, toward zero
  EXPECT_EQ(NotePeriod(48, -127, LinearFrequencyTable), 4608 + 63);
  EXPECT_EQ(NotePeriod(255, 0, LinearFrequencyTable), 7680 - 255 * 64);
  EXPECT_EQ(NotePeriod(48, 0, 0), 1712);
  EXPECT_EQ(NotePeriod(48, 64, 0), 1664);
}

TEST(Pitch, NoteIndex48PlaysAtTheReferenceRate) {
  Voice voice = {};
  SetVoiceStep(voice, 4608, 0, LinearFrequencyTable, DefaultOutputRate);
  EXPECT_EQ(PeriodFrequency(4608, 0, LinearFrequencyTable), 8363u);
  EXPECT_EQ(voice.stepInteger, 0);
  EXPECT_EQ(voice.stepFraction, 814485521u);  // 8363 * 2^32 / 44100

  // The Amiga constant is a little below 8363 * 1712, so C-4 plays just under 8363 Hz.
  SetVoiceStep(voice, 1712, 0, 0, DefaultOutputRate);
  EXPECT_EQ(PeriodFrequency(1712, 0, 0), 8362u);
  EXPECT_EQ(voice.stepInteger, 0);
  EXPECT_EQ(voice.stepFraction, 814388129u);
}

TEST(Pitch, LinearOffsetRaisesAndAmigaOffsetLowers) {
  EXPECT_EQ(PeriodFrequency(4608, 768, LinearFrequencyTable), 16726u);  // an octave up
  EXPECT_EQ(PeriodFrequency(3840, 0, LinearFrequencyTable), 16726u);
  EXPECT_EQ(PeriodFrequency(1712, 1712, 0), 14317056u / 3424);  // an octave down
}

TEST(Pitch, StepAboveOneFrameCarriesTheQuotientIntoTheFraction) {
  Voice voice = {};
  SetVoiceStep(voice, 100, 0, 0, DefaultOutputRate);  // 143170 Hz
  EXPECT_EQ(voice.stepInteger, 3);
  EXPECT_EQ(voice.stepFraction, 1058646133u);  // ((143170 % 44100) * 2^32 + 3) / 44100
}

TEST(Pitch, LowFrequenciesAreRaisedTo100Hz) {
  Voice expected = {};
  SetVoiceStep(expected, 143170, 0, 0, DefaultOutputRate);  // exactly 100 Hz
  EXPECT_EQ(expected.stepFraction, 9739154u);
  const struct {
    int32_t period;
    int32_t offset;
    uint16_t flags;
  } cases[] = {
      {200000, 0, 0},                     // 71 Hz
      {-1712, 0, 0},                      // a negative Amiga period
      {100000, 0, LinearFrequencyTable},  // far below audible
  };
  for (const auto& c : cases) {
    Voice voice = {};
    SetVoiceStep(voice, c.period, c.offset, c.flags, DefaultOutputRate);
    EXPECT_EQ(voice.stepInteger, 0) << c.period;
    EXPECT_EQ(voice.stepFraction, 9739154u) << c.period;
  }
}

TEST(Pitch, ZeroPeriodSumHasNoFrequency) {
  EXPECT_EQ(PeriodFrequency(100, -100, 0), 0u);
  EXPECT_EQ(PeriodFrequency(100, -100, LinearFrequencyTable), 0u);
}

TEST(Pitch, LinearFrequencyTooLargeFor32BitsSaturates) {
  EXPECT_EQ(PeriodFrequency(-20000, 0, LinearFrequencyTable), UINT32_MAX);
  EXPECT_EQ(PeriodFrequency(INT32_MIN, -300, LinearFrequencyTable), UINT32_MAX);
  Voice voice = {};
  SetVoiceStep(voice, INT32_MIN, 0, LinearFrequencyTable, DefaultOutputRate);
  EXPECT_EQ(voice.stepInteger, 97391);  // (2^32 - 1) / 44100
  // Just below the limit the result is still exact.
  EXPECT_LT(PeriodFrequency(-9000, 0, LinearFrequencyTable), UINT32_MAX);
}

// The player computes 2 to a power itself; every table period and every linear frequency a
// song can reach must still be the one the C library's pow gives, so renders keep their bits.
TEST(Pitch, PowersOfTwoAgreeWithTheLibrary) {
  for (int32_t note = -16; note <= 300; ++note) {
    const int32_t expected = int32_t(std::pow(2.0, double(132 - note) * double(1.0f / 12.0f)) * 13.375);
    ASSERT_EQ(AmigaPeriod(note, 0), expected) << "note " << note;
  }
  // From far below the 100 Hz limit to past the 32-bit saturation; period 0 has no frequency.
  for (int32_t rise = -12000; rise <= 16000; ++rise) {
    if (rise == 4608) continue;
    const double frequency = std::pow(2.0, double(rise) * double(1.0f / 768.0f)) * 8363.0;
    const uint32_t expected = frequency >= 4294967295.0 ? UINT32_MAX : uint32_t(frequency);
    ASSERT_EQ(PeriodFrequency(4608 - rise, 0, LinearFrequencyTable), expected) << "rise " << rise;
  }
}

TEST(Pitch, SaturatedAddStaysInRange) {
  EXPECT_EQ(AddSaturated(INT32_MAX - 1, 10), INT32_MAX);
  EXPECT_EQ(AddSaturated(INT32_MIN + 1, -10), INT32_MIN);
  EXPECT_EQ(AddSaturated(100, -30), 70);
}

}  // namespace
