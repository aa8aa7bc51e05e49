// The mixer's arithmetic against a frame-by-frame model written out here: the floats a
// steady or ramping voice adds, where a silent voice ends up, and the conversion to
// 16-bit PCM at every place of a run. The voice tests run once for every form of the
// inner loops that this build and processor offer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/song_builder.h"
#include "music/channels.h"
#include "music/mixer.h"
#include "music/mixer_loops.h"
#include "music/test_mixer_fixture.h"

namespace {

// Gains in these tests are whole numbers from 0 to 127, so the loudest side multiplies a frame by
// 127 / 255, about 0.498.
constexpr float GainScale = 1.0f / 255.0f;

// Loud random frames, so that a voice that adds anything it should not shows at once.
std::unique_ptr<TestSample> MakeLoudSample(std::mt19937& random, uint32_t length, uint8_t loopMode,
                                           uint32_t loopStart, uint32_t loopLength) {
  auto made = std::make_unique<TestSample>();
  // Interpolation reads the frame after the current one, so the last frame needs storage behind
  // it.
  made->storage.assign(length + SampleGuardFrames, 0);
  for (uint32_t i = 0; i < length; ++i) made->storage[i] = int16_t(random());
  // The first two frames hold both extremes, so interpolating between them has to cope with a
  // difference of 65535, which does not fit in 16 bits.
  made->storage[0] = -32768;
  if (length > 1) made->storage[1] = 32767;
  SetLoadedSample(made->sample, made->storage.data(), length, loopMode, loopStart, loopLength);
  return made;
}

std::unique_ptr<TestSample> MakeLoudSample(std::mt19937& random, uint32_t length) {
  return MakeLoudSample(random, length, LoopNone, 0, length);
}

// The per-frame rule: interpolate at the position with its lowest bit dropped, then clear
// that bit and add the step.
double ModelValue(const int16_t* data, int64_t position) {
  // A position is fixed point with the frame index in the upper 32 bits and the fraction in the
  // lower 32. For 0x380000000 the index is 3 and the shifted fraction 0x40000000 gives 0.5,
  // halfway between frames 3 and 4.
  const int32_t index = int32_t(position >> 32);
  const double base = data[index];
  const double fraction = double(uint32_t(position) >> 1) * (1.0 / 2147483648.0);
  return base + fraction * (double(data[index + 1]) - base);
}

// The step's own lowest bit survives until the next advance clears it. From 0 with step 3 the
// positions are 3, 5, 7, not 3, 6, 9. With step -3 they are -3, -7, -11, because clearing the bit
// of a negative number moves it further down.
int64_t ModelAdvance(int64_t position, int64_t step) { return (position & ~int64_t(1)) + step; }

// Product and sum are both formed in double and rounded to float once. Rounding the product to
// float first could change the last bit, which the comparison would report.
float ModelAdd(float sum, double value, float gain) { return float(double(sum) + value * double(gain)); }

// Two floats per frame, left then right. Starting from random sums instead of zeros shows whether
// a voice adds to what is there or overwrites it.
std::vector<float> RandomSums(std::mt19937& random, int frames) {
  std::uniform_real_distribution<float> spread(-40000.0f, 40000.0f);
  std::vector<float> sums(2 * size_t(frames));
  for (float& sum : sums) sum = spread(random);
  return sums;
}

void ExpectSameFloats(const std::vector<float>& expected, const std::vector<float>& actual, int round) {
  ASSERT_EQ(expected.size(), actual.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // Comparing bytes demands the same bits, so even 0.0 and -0.0 count as different. A failed
    // ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_EQ(std::memcmp(&expected[i], &actual[i], sizeof(float)), 0)
        << "round " << round << " value " << i << ": " << expected[i] << " against " << actual[i];
  }
}

class MixerExact : public MixerFixture, public ::testing::WithParamInterface<const MixerLoops*> {
 protected:
  // The tests call this again at the start of a round, which repeats the fixture's setup and then
  // selects the loops under test again.
  void SetUp() override {
    MixerFixture::SetUp();
    UsePlayerMixerLoops(TestPlayer(), GetParam());
  }
  void TearDown() override { UsePlayerMixerLoops(TestPlayer(), nullptr); }
};

INSTANTIATE_TEST_SUITE_P(EveryForm, MixerExact, ::testing::ValuesIn(EveryMixerLoops()),
                         [](const ::testing::TestParamInfo<const MixerLoops*>& info) {
                           // The name becomes part of the test's name, so googletest needs it to
                           // be unique and made of letters, digits and underscores.
                           return std::string(info.param->name);
                         });

TEST_P(MixerExact, SteadyVoiceAddsEachFramesProductInDouble) {
  std::mt19937 random(77);
  auto made = MakeLoudSample(random, 4000);
  const int16_t* data = made->sample.data;
  for (int round = 0; round < 200; ++round) {
    SetUp();
    const int frames = 1 + int(random() % 700);
    // Every third voice plays backward, from far enough up to stay inside the sample.
    const bool backward = round % 3 == 2;
    // Steps stay below 4 frames, so 700 of them cover less than 2800. A forward voice starting
    // below 1000 ends below 3800 of the 4000 frames, and a backward one starting at 3000 or more
    // stays above 200.
    const int64_t position = int64_t((backward ? 3000 : 0) + random() % 1000) * FrameUnit + random();
    const int64_t step = int64_t(random() % 4) * FrameUnit + random();
    const int32_t left = int32_t(random() % 128);
    // Every seventh round has a right gain of 0, which covers voices heard on the left alone.
    const int32_t right = round % 7 == 0 ? 0 : int32_t(1 + random() % 127);
    Voice& voice = PlaceVoice(int(random() % 64), made->sample, left, right, position, step,
                              backward ? VoiceBackward : VoiceForward);

    std::vector<float> expected = RandomSums(random, frames);
    std::vector<float> actual = expected;
    const float gainLeft = float(left) * GainScale;
    const float gainRight = float(right) * GainScale;
    int64_t at = position;
    for (int frame = 0; frame < frames; ++frame) {
      const double value = ModelValue(data, at);
      expected[2 * frame] = ModelAdd(expected[2 * frame], value, gainLeft);
      expected[2 * frame + 1] = ModelAdd(expected[2 * frame + 1], value, gainRight);
      at = ModelAdvance(at, backward ? -step : step);
    }
    MixVoices(TestPlayer(), actual.data(), frames);
    ExpectSameFloats(expected, actual, round);
    // The position must match to the last bit too, because the next call would continue from it.
    EXPECT_EQ(PositionOf(voice), at) << "round " << round;
  }
}

TEST_P(MixerExact, RampingVoiceStepsItsGainsAfterEachFrame) {
  std::mt19937 random(78);
  auto made = MakeLoudSample(random, 4000);
  const int16_t* data = made->sample.data;
  for (int round = 0; round < 200; ++round) {
    SetUp();
    const int frames = 1 + int(random() % 127);  // inside the ramp of 128 frames
    const bool backward = round % 3 == 2;
    // With steps below 3 frames, 127 of them cover less than 381, so a backward voice starting at
    // 500 or more stays above frame 119.
    const int64_t position = int64_t((backward ? 500 : 0) + random() % 3000) * FrameUnit + random();
    const int64_t step = int64_t(random() % 3) * FrameUnit + random();
    Voice& voice = PlaceVoice(int(random() % 64), made->sample, int32_t(random() % 128),
                              int32_t(random() % 128), position, step, backward ? VoiceBackward : VoiceForward);
    // The left gain always differs from its target, so a ramp runs.
    voice.currentLeft =
        (voice.targetLeft + 1 + int32_t(random() % 127)) % 128 * 256 + int32_t(random() % 256);
    // Current gains are in 1/256 of a target's unit. Every fifth round starts the right side
    // exactly at its target, so it must hold still while the left side ramps.
    voice.currentRight = round % 5 == 0 ? voice.targetRight * 256 : int32_t(random() % (128 * 256));

    std::vector<float> expected = RandomSums(random, frames);
    std::vector<float> actual = expected;
    auto rampStep = [](int32_t target, int32_t current) {
      // The shift drops the fractional part of the current gain. With target 100 and current 50 *
      // 256 + 200 the difference is 50, giving a step of 50 / 255 / 128, about 0.00153 per frame.
      const int32_t diff = target - (current >> 8);
      return diff == 0 ? 0.0f : float(double(diff) * double(GainScale) * double(1.0f / 128.0f));
    };
    const float stepLeft = rampStep(voice.targetLeft, voice.currentLeft);
    const float stepRight = rampStep(voice.targetRight, voice.currentRight);
    float gainLeft = float(voice.currentLeft) * (1.0f / 256.0f) * GainScale;
    float gainRight = float(voice.currentRight) * (1.0f / 256.0f) * GainScale;
    int64_t at = position;
    for (int frame = 0; frame < frames; ++frame) {
      const double value = ModelValue(data, at);
      expected[2 * frame] = ModelAdd(expected[2 * frame], value, gainLeft);
      // The first frame uses the starting gain unstepped. Repeated float additions round each
      // time, so computing start + n * step instead would not give the same bits.
      gainLeft += stepLeft;
      expected[2 * frame + 1] = ModelAdd(expected[2 * frame + 1], value, gainRight);
      gainRight += stepRight;
      at = ModelAdvance(at, backward ? -step : step);
    }
    MixVoices(TestPlayer(), actual.data(), frames);
    ExpectSameFloats(expected, actual, round);
    EXPECT_EQ(PositionOf(voice), at) << "round " << round;
  }
}

// A released voice adds nothing, but its position must move exactly as if it had been
// mixed frame by frame: an odd step loses one unit on every frame after the first.
TEST_P(MixerExact, SilentVoiceEndsWhereTheFrameByFrameRuleEnds) {
  std::mt19937 random(79);
  const uint32_t length = 200000;
  auto made = MakeLoudSample(random, length, LoopPingPong, 10, length - 10);
  const int64_t frame = int64_t(1) << 32;
  // Only the first step and the 2 are even. With the odd step 3 and a start fraction of 1, the low
  // bits run 1, 3, 5, 7: three units short of 1 + 9, one lost to the odd start and two to the odd
  // step.
  const int64_t steps[] = {frame, frame + 1, 0x80000001, 2 * frame + 0x12345677, 3, 2, 3 * frame - 1};
  const uint32_t fractions[] = {0, 1, 0xFFFFFFFFu, 0x80000000u, 0x2468ACE1u};
  // These runs follow one another on the same voice, 2769 frames in total. At less than 3 frames
  // per step it moves under 8307 frames from 100000, so it reaches neither end of the loop.
  const int runs[] = {1, 2, 3, 881, 882, 1000};
  int round = 0;
  for (int64_t step : steps) {
    for (uint32_t fraction : fractions) {
      for (int32_t direction : {VoiceForward, VoiceBackward}) {
        SetUp();
        const int64_t start = int64_t(100000) * frame + fraction;
        Voice& voice = PlaceVoice(int(random() % 64), made->sample, 0, 0, start, step, direction);
        int64_t at = start;
        const int64_t signedStep = direction == VoiceForward ? step : -step;
        for (int frames : runs) {
          std::vector<float> sums = RandomSums(random, frames);
          const std::vector<float> before = sums;
          MixVoices(TestPlayer(), sums.data(), frames);
          for (int i = 0; i < frames; ++i) at = ModelAdvance(at, signedStep);
          ExpectSameFloats(before, sums, round);
          ASSERT_EQ(voice.sample, &made->sample) << "round " << round;
          ASSERT_EQ(voice.direction, direction) << "round " << round;
          ASSERT_EQ(PositionOf(voice), at)
              << "round " << round << " step " << step << " fraction " << fraction;
        }
        ++round;
      }
    }
  }
}

// Through loop turns and the end of a sample, a silent voice keeps step with an audible
// twin that reads every frame.
TEST_P(MixerExact, SilentVoiceTurnsAndStopsLikeAnAudibleOne) {
  std::mt19937 random(80);
  // The loops include one with frames after its end, one spanning the whole sample and one a
  // single frame long, which a large step crosses several times at once. The unlooped case lets
  // the voice run out.
  struct Case {
    uint8_t loopMode;
    uint32_t length, loopStart, loopLength;
  } cases[] = {
      {LoopPingPong, 120, 50, 37}, {LoopPingPong, 64, 0, 64}, {LoopForward, 90, 20, 29},
      {LoopForward, 40, 0, 1},     {LoopNone, 3000, 0, 3000},
  };
  int round = 0;
  for (const Case& c : cases) {
    for (int variant = 0; variant < 40; ++variant, ++round) {
      SetUp();
      auto silentSample = MakeLoudSample(random, c.length, c.loopMode, c.loopStart, c.loopLength);
      TestSample audibleSample = *silentSample;
      // The copied sample still points at the first one's storage, so it is redirected to its own.
      audibleSample.sample.data = audibleSample.storage.data();
      const int64_t position = int64_t(random() % c.length) * FrameUnit + random();
      const int64_t step = int64_t(random() % 6) * FrameUnit + random();
      const int32_t direction = c.loopMode == LoopPingPong && random() % 2 ? VoiceBackward : VoiceForward;
      Voice& silent = PlaceVoice(3, silentSample->sample, 0, 0, position, step, direction);
      Voice& audible = PlaceVoice(40, audibleSample.sample, 90, 30, position, step, direction);
      for (int call = 0; call < 12; ++call) {
        // The buffer holds the longest run drawn below, 997 frames. The sums are not checked here,
        // only the state of the two voices.
        std::vector<float> sums(2 * 997, 0.0f);
        MixVoices(TestPlayer(), sums.data(), 1 + int(random() % 997));
        // A voice that has ended has a null sample, so both twins must end within the same call.
        ASSERT_EQ(silent.sample == nullptr, audible.sample == nullptr)
            << "round " << round << " call " << call;
        ASSERT_EQ(silent.direction, audible.direction) << "round " << round << " call " << call;
        ASSERT_EQ(PositionOf(silent), PositionOf(audible)) << "round " << round << " call " << call;
      }
    }
  }
}

// Round to nearest, ties to even, then limit; NaN gives the lowest value.
int16_t ModelPcm16(float value) {
  // NaN has to be tested by itself because it fails every comparison. Both limits come before the
  // cast, since converting an out-of-range float to an integer is undefined.
  if (std::isnan(value) || value <= -32768.0f) return -32768;
  if (value >= 32767.0f) return 32767;
  // In the default rounding mode 0.5 becomes 0, 1.5 becomes 2 and -2.5 becomes -2.
  return int16_t(std::nearbyint(value));
}

TEST(ConvertToPcm16Exact, EveryPlaceOfARunConvertsByTheSameRule) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const float special[] = {nan,      -nan,     infinity,  -infinity, 0.5f,  1.5f,  -2.5f,
                           32766.5f, 32767.5f, -32768.5f, 1e9f,      -1e9f, -0.0f, 4194304.5f};
  std::mt19937 random(81);
  std::uniform_real_distribution<float> spread(-40000.0f, 40000.0f);
  // Runs of 2 to 26 values put each special value at every place, including the leftover places
  // after any full blocks.
  for (int frames = 1; frames <= 13; ++frames) {
    const size_t count = 2 * size_t(frames);
    for (size_t place = 0; place < count; ++place) {
      for (float value : special) {
        std::vector<float> src(count);
        for (float& other : src) other = spread(random);
        src[place] = value;
        // The extra element keeps its 99 unless the conversion writes past the end.
        std::vector<int16_t> dst(count + 1, 99);
        ConvertToPcm16(dst.data(), src.data(), frames);
        for (size_t i = 0; i < count; ++i) {
          // The neighbours are checked along with the special value, so a NaN or infinity must not
          // disturb the values converted beside it.
          ASSERT_EQ(dst[i], ModelPcm16(src[i])) << frames << " frames, place " << i << ", value " << src[i];
        }
        ASSERT_EQ(dst[count], 99) << frames << " frames";
      }
    }
  }
}

}  // namespace
