// The inner loops of every form this build and processor offer, called directly: at the
// steps where a wide form changes how it fetches frames, at every length of a stretch
// around its passes, both ways, steady and ramping, against the frame-by-frame rule;
// and reading nothing beyond the guard frames after a sample.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "music/mixer_loops.h"
#include "music/song.h"
#include "music/test_mixer_fixture.h"

namespace {

constexpr int64_t Frame = FrameUnit;

class MixerLoopsTest : public ::testing::TestWithParam<const MixerLoops*> {};

INSTANTIATE_TEST_SUITE_P(EveryForm, MixerLoopsTest, ::testing::ValuesIn(EveryMixerLoops()),
                         [](const ::testing::TestParamInfo<const MixerLoops*>& info) {
                           return std::string(info.param->name);
                         });

// What one stretch should leave: the sums, the position after it and, ramping, the gains.
struct Expected {
  std::vector<float> sums;
  int64_t position;
  float left, right;
};

Expected Model(const int16_t* data, const std::vector<float>& sums, int32_t frames, int64_t position, int64_t step,
               float left, float right, float stepLeft, float stepRight) {
  Expected e = {sums, position, left, right};
  for (int32_t f = 0; f < frames; ++f) {
    const int64_t read = e.position & ~int64_t(1);
    const int32_t index = int32_t(read >> 32);
    const double base = data[index];
    const double value = base + double(uint32_t(read) >> 1) * (1.0 / 2147483648.0) * (double(data[index + 1]) - base);
    e.sums[2 * f] = float(double(e.sums[2 * f]) + value * double(e.left));
    e.sums[2 * f + 1] = float(double(e.sums[2 * f + 1]) + value * double(e.right));
    e.left += stepLeft;
    e.right += stepRight;
    e.position = read + step;
  }
  return e;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Steps at and around the largest that the wide forms fetch by windows (two frames),
// whole and fractional ones, the slowest and a fast one; each is tried both ways.
TEST_P(MixerLoopsTest, EveryStretchLengthAndStepMatchesTheFrameByFrameRule) {
  const MixerLoops& loops = *GetParam();
  const int64_t steps[] = {0,         1,         2,         3,         Frame / 3,   Frame - 1,     Frame,
                           Frame + 1, 2 * Frame - 2, 2 * Frame - 1, 2 * Frame, 2 * Frame + 1, 2 * Frame + 2,
                           2 * Frame + Frame / 4, 3 * Frame + 12345, 17 * Frame + 0x7FFFFFFF, 255 * Frame + 0xFFFFFFFF};
  const uint32_t fractions[] = {0, 1, 0x80000000u, 0xFFFFFFFFu};
  std::mt19937 random(91);
  const int32_t longest = 70;
  const uint32_t length = 256 * (longest + 2) * 2;
  std::vector<int16_t> data(length + SampleGuardFrames);
  for (int16_t& frame : data) frame = int16_t(random());
  std::uniform_real_distribution<float> spread(-40000.0f, 40000.0f);
  for (int64_t step : steps) {
    for (int32_t direction : {1, -1}) {
      for (uint32_t fraction : fractions) {
        for (int32_t frames = 0; frames <= longest; ++frames) {
          const int64_t signedStep = direction * step;
          const int64_t position = int64_t(direction > 0 ? 1 : length - 1) * Frame + fraction;
          std::vector<float> sums(2 * size_t(frames) + 4);
          for (float& sum : sums) sum = spread(random);
          const float left = float(random() % 256) / 255.0f, right = float(random() % 256) / 255.0f;
          const float stepLeft = -left / 128.0f, stepRight = (1.0f - right) / 128.0f;
          const std::string where = std::string(loops.name) + " step " + std::to_string(signedStep) + " fraction " +
                                    std::to_string(fraction) + " frames " + std::to_string(frames);

          const Expected steady = Model(data.data(), sums, frames, position, signedStep, left, right, 0, 0);
          std::vector<float> out = sums;
          const int64_t after = loops.steady(out.data(), frames, data.data(), position, signedStep, left, right);
          ASSERT_EQ(after, steady.position) << "steady, " << where;
          for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_TRUE(SameBits(out[i], steady.sums[i])) << "steady, value " << i << ", " << where;
          }

          const Expected ramp =
              Model(data.data(), sums, frames, position, signedStep, left, right, stepLeft, stepRight);
          out = sums;
          float reachedLeft = left, reachedRight = right;
          const int64_t rampAfter = loops.ramped(out.data(), frames, data.data(), position, signedStep, reachedLeft,
                                                 reachedRight, stepLeft, stepRight);
          ASSERT_EQ(rampAfter, ramp.position) << "ramped, " << where;
          ASSERT_TRUE(SameBits(reachedLeft, ramp.left) && SameBits(reachedRight, ramp.right)) << "ramped, " << where;
          for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_TRUE(SameBits(out[i], ramp.sums[i])) << "ramped, value " << i << ", " << where;
          }
        }
      }
    }
  }
}

// A sample whose guard frames end where the process's memory ends: a loop that read past
// them, for instance a whole window loaded too near the sample's end, would fault.
TEST_P(MixerLoopsTest, ReadsNothingPastTheGuardFramesAfterASample) {
  const MixerLoops& loops = *GetParam();
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
  const uint32_t length = 64;
  int16_t* data = reinterpret_cast<int16_t*>(static_cast<char*>(pages) + page) - (length + SampleGuardFrames);
  for (uint32_t i = 0; i < length; ++i) data[i] = int16_t(1000 + 37 * i);

  struct Case {
    int64_t position, step;
    int32_t frames;
  } cases[] = {
      {int64_t(length) * Frame, 0, 40},                   // standing on the end frame
      {int64_t(length - 1) * Frame, 1 << 20, 40},         // creeping up to it
      {int64_t(length - 20) * Frame, Frame / 2, 40},      // reaching it at half speed
      {int64_t(length - 39) * Frame, Frame - 2, 40},      // at about one frame per frame
      {int64_t(length) * Frame, -(Frame / 4), 40},        // leaving it backward
      {int64_t(length) * Frame + 0xFFFFFFFE, -2, 40},     // all but on the guard frame
      {int64_t(length - 7) * Frame, Frame, 8},            // one pass ending on the end frame
      {int64_t(length - 15) * Frame, Frame, 16},          // two passes, the second ending there
      {int64_t(length) * Frame, -Frame, 8},               // one pass leaving it backward
  };
  for (const Case& c : cases) {
    const std::vector<float> zeros(2 * size_t(c.frames), 0.0f);
    const Expected e = Model(data, zeros, c.frames, c.position, c.step, 0.5f, 0.25f, 0.001f, -0.001f);
    std::vector<float> out = zeros;
    float left = 0.5f, right = 0.25f;
    EXPECT_EQ(loops.ramped(out.data(), c.frames, data, c.position, c.step, left, right, 0.001f, -0.001f), e.position);
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_TRUE(SameBits(out[i], e.sums[i])) << "position " << c.position << " step " << c.step << " value " << i;
    }
    const Expected steady = Model(data, zeros, c.frames, c.position, c.step, 0.5f, 0.25f, 0, 0);
    out = zeros;
    EXPECT_EQ(loops.steady(out.data(), c.frames, data, c.position, c.step, 0.5f, 0.25f), steady.position);
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_TRUE(SameBits(out[i], steady.sums[i])) << "position " << c.position << " step " << c.step << " value " << i;
    }
  }
  munmap(pages, 2 * page);
}

}  // namespace
