// The mixer on voices and samples built here: ramps, gains, loop turns, the end of a
// sample, voices that do not fit their sample, and the conversion to 16-bit PCM.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "support/song_builder.h"
#include "music/channels.h"
#include "music/mixer.h"
#include "music/test_mixer_fixture.h"

namespace {

// Drives MixVoices and ConvertToPcm16 on hand-built input and compares both the floats that come
// out and the voice state left behind. MakeSample builds the data, PlaceVoice puts a voice on it
// in a slot of the one test player, SetPosition, SetStep or direct writes adjust that voice, and
// Mix renders interleaved stereo. Voices carry their state from one mix to the next, so tests that
// loop over cases call SetUp again before placing the next voice. Many samples are constant or
// linear, so that an output value tells which position and gain produced it.
constexpr int16_t Canary = 32767;  // fills the frames around a sample's buffer
constexpr int CanaryFrames = 16;
// Fractions of a frame are counted in units of 1/2^32, so 0x80000000 is 0.5 and 0x40000000 is
// 0.25.
constexpr uint32_t Half = 0x80000000u;
constexpr uint32_t Quarter = 0x40000000u;

// A sample whose data holds length + the guard frames, inside a buffer whose frames
// before and after are loud, so any read outside the data shows in the mix.
std::unique_ptr<TestSample> MakeSample(const std::vector<int16_t>& frames, uint8_t loopMode = LoopNone,
                                       uint32_t loopStart = 0, uint32_t loopLength = 0) {
  auto made = std::make_unique<TestSample>();
  const uint32_t length = uint32_t(frames.size());
  made->storage.assign(CanaryFrames + length + SampleGuardFrames + CanaryFrames, Canary);
  // The sample points into storage that the TestSample owns, so the returned pointer must outlive
  // every mix of a voice that plays it.
  int16_t* data = made->storage.data() + CanaryFrames;
  // The guard frames have to be zero here, since the last frame of an unlooped sample is
  // interpolated towards them; left at the canary value they would sound.
  std::fill(data, data + length + SampleGuardFrames, int16_t(0));
  std::copy(frames.begin(), frames.end(), data);
  SetLoadedSample(made->sample, data, length, loopMode, loopStart, loopLength);
  return made;
}

// Loop fields as given, without the guard copy or the checks the loader makes.
void SetLoop(Sample& sample, uint8_t loopMode, uint32_t loopStart, uint32_t loopLength) {
  sample.loopMode = loopMode;
  sample.loopStart = loopStart;
  sample.loopLength = loopLength;
}

std::vector<int16_t> Constant(size_t count, int16_t value) { return std::vector<int16_t>(count, value); }

// On a linear ramp the interpolated value is the position times the step, so 83.5 on a ramp of 10
// reads as 835. Count and step must keep the last value inside 16 bits; the steepest use here ends
// at 999 * 30 = 29970.
std::vector<int16_t> Ramp(size_t count, int16_t stepPerFrame) {
  std::vector<int16_t> frames(count);
  for (size_t i = 0; i < count; ++i) frames[i] = int16_t(i * stepPerFrame);
  return frames;
}

// The gain is formed in float first and the product is rounded to float once, so that tests can
// demand exact equality instead of a tolerance. A frame of 1000 at target 63 gives about 247.06.
float SteadyValue(double frame, int32_t target) {
  return float(frame * double(float(target) * (1.0f / 255.0f)));
}

class MixerTest : public MixerFixture {
 protected:
  // A voice just started: its gains are 0 and it ramps up to its targets.
  static Voice& StartedVoice(int slot, Sample& sample, int32_t left, int32_t right) {
    Voice& voice = PlaceVoice(slot, sample, left, right);
    // PlaceVoice leaves a voice already at its target gains; clearing the current gains is what
    // makes the next mix begin a ramp.
    voice.currentLeft = voice.currentRight = 0;
    return voice;
  }

  // The step is how far the voice moves per output frame: integer 1 with fraction Half is 1.5
  // sample frames, which plays faster than the sample's own rate.
  static void SetStep(Voice& voice, int32_t integer, uint32_t fraction) {
    voice.stepInteger = integer;
    voice.stepFraction = fraction;
  }

  static void SetPosition(Voice& voice, int32_t position, uint32_t fraction,
                          int32_t direction = VoiceForward) {
    voice.position = position;
    voice.positionFraction = fraction;
    voice.direction = direction;
  }

  std::vector<float> Mix(int frames) {
    // MixVoices adds to its buffer, so it starts at zero here. Each frame takes two floats, left
    // then right, which is why the tests index with 2 * frame.
    std::vector<float> out(2 * size_t(frames), 0.0f);
    MixVoices(TestPlayer(), out.data(), frames);
    return out;
  }
};

TEST_F(MixerTest, RampFromSilenceTakesExactly128FramesWhereverTheRunsSplit) {
  const float steady = SteadyValue(1000, 63);
  // The ramp must not restart or lose a frame where one call ends and the next begins: 127, 128
  // and 129 put that seam around the ramp's end, and 300 leaves the second call with no frames at
  // all.
  for (int split : {300, 1, 50, 127, 128, 129}) {
    SetUp();
    auto sample = MakeSample(Constant(250, 1000));  // ends after the ramp, within the run
    Voice& voice = StartedVoice(3, sample->sample, 63, 63);
    std::vector<float> out(600, 0.0f);
    MixVoices(TestPlayer(), out.data(), split);
    MixVoices(TestPlayer(), out.data() + 2 * split, 300 - split);
    SCOPED_TRACE(split);
    // The gain is applied before it is stepped, so the first frame is silent, frame 64 has half
    // the gain (about 123.5) and frame 128 is the first at full gain.
    EXPECT_EQ(out[0], 0.0f);
    for (int frame = 1; frame < 128; ++frame) {
      EXPECT_NEAR(out[2 * frame], steady * frame / 128.0, 0.01) << frame;
      EXPECT_EQ(out[2 * frame], out[2 * frame + 1]) << frame;
      EXPECT_GT(out[2 * frame], out[2 * frame - 2]) << frame;
    }
    for (int frame = 128; frame < 300; ++frame) {
      const float expected = frame < 250 ? steady : 0.0f;
      ASSERT_EQ(out[2 * frame], expected) << frame;
      ASSERT_EQ(out[2 * frame + 1], expected) << frame;
    }
    EXPECT_EQ(voice.sample, nullptr);
    EXPECT_EQ(voice.rampFramesLeft, 0);
    EXPECT_EQ(voice.rampStepLeft, 0.0f);
    EXPECT_EQ(voice.rampStepRight, 0.0f);
    // Current gains are kept in 256ths of a target unit, so a finished ramp rests on exactly 63 *
    // 256 = 16128, with no rounding left over from its steps.
    EXPECT_EQ(voice.currentLeft, 63 * 256);
    EXPECT_EQ(voice.currentRight, 63 * 256);
  }
}

TEST_F(MixerTest, ReleasedVoiceRampsToSilenceThenRunsSilentlyToItsEnd) {
  auto sample = MakeSample(Constant(1000, 1000));
  Voice& voice = PlaceVoice(0, sample->sample, 63, 63);
  // Silence is a target like any other: the voice ramps down over 128 frames and is not cut off,
  // which would click.
  voice.targetLeft = voice.targetRight = 0;
  const float steady = SteadyValue(1000, 63);

  std::vector<float> out = Mix(200);
  EXPECT_EQ(out[0], steady);
  for (int frame = 1; frame < 128; ++frame) {
    EXPECT_NEAR(out[2 * frame], steady * (128 - frame) / 128.0, 0.01) << frame;
  }
  for (int frame = 128; frame < 200; ++frame) ASSERT_EQ(out[2 * frame], 0.0f) << frame;
  // A silent voice keeps its sample and keeps moving, 200 frames here. The next 1000 frames carry
  // it past frame 1000, and reaching the end is what frees it.
  EXPECT_EQ(voice.sample, &sample->sample);
  EXPECT_EQ(voice.position, 200);
  EXPECT_EQ(voice.currentLeft, 0);

  out = Mix(1000);
  EXPECT_EQ(voice.sample, nullptr);
  for (float value : out) ASSERT_EQ(value, 0.0f);
}

TEST_F(MixerTest, RampOfOneSideKeepsTheOtherGainConstant) {
  struct Case {
    int32_t left, right;  // new targets, from 63 and 63
  } cases[] = {{127, 63}, {63, 127}, {0, 63}};
  for (const Case& c : cases) {
    SetUp();
    auto sample = MakeSample(Constant(64, 1000), LoopForward, 0, 64);
    Voice& voice = PlaceVoice(0, sample->sample, 63, 63);
    voice.targetLeft = c.left;
    voice.targetRight = c.right;
    std::vector<float> out = Mix(200);
    SCOPED_TRACE(testing::Message() << c.left << " " << c.right);
    // The side whose target stays at 63 is compared exactly on every frame, so a ramp on the other
    // side may not add even a rounding error to it. In the case 63, 127 the left float is the
    // fixed one.
    const bool leftMoves = c.left != 63;
    for (int frame = 0; frame < 200; ++frame) {
      const float fixed = out[2 * frame + (leftMoves ? 1 : 0)];
      const float moving = out[2 * frame + (leftMoves ? 0 : 1)];
      ASSERT_EQ(fixed, SteadyValue(1000, 63)) << frame;
      if (frame >= 128) {
        ASSERT_EQ(moving, SteadyValue(1000, leftMoves ? c.left : c.right)) << frame;
      } else if (frame > 0) {
        ASSERT_NE(moving, SteadyValue(1000, 63)) << frame;
      }
    }
  }
}

TEST_F(MixerTest, NewTargetsDuringARampStartANewRampFromTheGainReached) {
  auto sample = MakeSample(Constant(64, 1000), LoopForward, 0, 64);
  Voice& voice = StartedVoice(0, sample->sample, 63, 63);
  std::vector<float> out(2 * 300, 0.0f);
  MixVoices(TestPlayer(), out.data(), 64);
  // Half of the 128 steps are done, so the gain stands at 31.5, stored as 8064.
  EXPECT_EQ(voice.rampFramesLeft, 64);
  voice.targetLeft = voice.targetRight = 127;
  // Offset 128 counts floats, so this run continues at frame 64, where the first one stopped.
  MixVoices(TestPlayer(), out.data() + 128, 128);
  // the ramp from 31.5 set out to add 127 - 31 and overshot by half a unit: it ends on the target
  EXPECT_EQ(voice.rampFramesLeft, 0);
  EXPECT_EQ(voice.currentLeft, 127 * 256);
  EXPECT_EQ(voice.rampStepLeft, 0.0f);
  MixVoices(TestPlayer(), out.data() + 2 * 192, 108);
  const float reachedHalf = SteadyValue(1000, 63) * 0.5f;
  EXPECT_NEAR(out[2 * 64], reachedHalf, 0.05);  // the new ramp starts where the old one was
  EXPECT_GT(out[2 * 65], out[2 * 64]);
  // The last frame of the new ramp is still below the target: 31.5 + 96 * 127 / 128 = 126.75. One
  // more step would give 127.5, so the gain is set to 127 when the ramp ends.
  EXPECT_LT(out[2 * (64 + 127)], SteadyValue(1000, 127));
  for (int frame = 64 + 128; frame < 300; ++frame) ASSERT_EQ(out[2 * frame], SteadyValue(1000, 127)) << frame;
}

TEST_F(MixerTest, TargetsMeetingTheGainReachedEndTheRampAtOnce) {
  auto sample = MakeSample(Constant(64, 1000), LoopForward, 0, 64);
  Voice& voice = StartedVoice(0, sample->sample, 99, 99);
  Mix(64);  // halfway: 49.5, which no target matches
  ASSERT_EQ(voice.rampFramesLeft, 64);
  // Targets are whole units, and 49.5 is stored as 12672, which shifts down to 49. No whole unit
  // is left to move, so the ramp ends and the gain drops to 49 * 256 = 12544 instead of keeping
  // its half.
  voice.targetLeft = voice.currentLeft >> 8;
  voice.targetRight = voice.currentRight >> 8;
  std::vector<float> out = Mix(4);
  EXPECT_EQ(voice.rampFramesLeft, 0);
  EXPECT_EQ(voice.rampStepLeft, 0.0f);
  EXPECT_EQ(voice.currentLeft, voice.targetLeft * 256);
  EXPECT_EQ(voice.currentRight, voice.targetRight * 256);
  for (float value : out) EXPECT_EQ(value, SteadyValue(1000, voice.targetLeft));
}

TEST_F(MixerTest, SteadyVoiceAddsItsScaledFramesToWhatTheBufferHolds) {
  struct Case {
    int32_t left, right;
    double expectedLeft, expectedRight;  // added to 5.0
  } cases[] = {
      {63, 63, 1000.0 * 63 / 255, 1000.0 * 63 / 255},  // centre panning: about 247.06 each
      {127, 0, 1000.0 * 127 / 255, 0.0},               // panning 255: left side only
      {0, 127, 0.0, 1000.0 * 127 / 255},
  };
  for (const Case& c : cases) {
    SetUp();
    auto sample = MakeSample(Constant(64, 1000), LoopForward, 0, 64);
    PlaceVoice(5, sample->sample, c.left, c.right);
    // The buffer starts at 5.0 so that overwriting shows: a centred voice has to leave about
    // 252.06, not 247.06.
    std::vector<float> out(2 * 10, 5.0f);
    MixVoices(TestPlayer(), out.data(), 10);
    for (int frame = 0; frame < 10; ++frame) {
      EXPECT_NEAR(out[2 * frame], 5.0 + c.expectedLeft, 1e-3) << c.left;
      EXPECT_NEAR(out[2 * frame + 1], 5.0 + c.expectedRight, 1e-3) << c.right;
    }
  }
  EXPECT_NEAR(1000.0 * 63 / 255, 247.06, 0.005);
}

TEST_F(MixerTest, ForwardLoopTurnKeepsTheFraction) {
  struct Case {
    const char* name;
    int32_t position;
    uint32_t fraction;
    int32_t stepInteger;
    uint32_t stepFraction;
    int frames;
    int32_t expectedPosition;
    uint32_t expectedFraction;
  } cases[] = {
      {"reached at 84.5", 83, Half, 1, 0, 1, 52, Half},
      {"reached at 84.25 by a step of 1.25", 83, 0, 1, Quarter, 1, 52, Quarter},
      {"overshoot by more than a frame", 80, Quarter, 2, Half, 2, 53, Quarter},
      {"several turns in one run", 0, 0, 1, 0, 200, 72, 0},
      {"start offset past the loop end plays to the sample end", 90, 0, 1, 0, 11, 69, 0},
      {"half a frame past the loop end plays to the sample end", 84, Half, 1, 0, 17, 69, Half},
      {"start offset exactly at the sample end", 100, 0, 1, 0, 1, 69, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    // The loop covers frames 52 to 83 and a turn takes off its length of 32, fraction included:
    // 80.25 plus two steps of 2.5 is 85.25, which becomes 53.25. Over 200 frames four turns give
    // 200 - 128 = 72. A voice that begins beyond 84 runs on to the sample's end at 100 before it
    // turns, so 90 + 11 = 101 becomes 69.
    auto sample = MakeSample(Ramp(100, 10), LoopForward, 52, 32);
    Voice& voice = PlaceVoice(0, sample->sample, 255, 255);
    SetPosition(voice, c.position, c.fraction);
    SetStep(voice, c.stepInteger, c.stepFraction);
    Mix(c.frames);
    EXPECT_EQ(voice.sample, &sample->sample) << c.name;
    EXPECT_EQ(voice.position, c.expectedPosition) << c.name;
    EXPECT_EQ(voice.positionFraction, c.expectedFraction) << c.name;
  }
}

TEST_F(MixerTest, ForwardLoopGoesOnWithTheFramesAfterTheLoopStart) {
  auto sample = MakeSample(Ramp(100, 10), LoopForward, 52, 32);
  // A gain of 255 passes frames at full value, so the expected numbers below are plain
  // interpolated frames. Without the guard copy of frame 52 at frame 84, the first would be (830 +
  // 840) / 2 = 835.
  Voice& voice = PlaceVoice(0, sample->sample, 255, 255);
  SetPosition(voice, 83, Half);
  std::vector<float> out = Mix(3);
  EXPECT_EQ(out[0], 675.0f);  // 83.5: between frame 83 (830) and the copy of frame 52 (520)
  EXPECT_EQ(out[2], 525.0f);  // 52.5
  EXPECT_EQ(out[4], 535.0f);
}

TEST_F(MixerTest, PingPongTurnMirrorsOneUnitInsideTheBoundary) {
  struct Case {
    const char* name;
    int32_t position;
    uint32_t fraction;
    int32_t direction;
    uint32_t stepFraction;  // stepInteger is stepFraction == 0 ? 1 : 0
    int frames;
    int32_t expectedPosition;
    uint32_t expectedFraction;
    int32_t expectedDirection;
  } cases[] = {
      {"0.25 past the end", 29, 0xC0000000u, VoiceForward, Half, 1, 29, 0xBFFFFFFFu, VoiceBackward},
      {"0.25 before the start", 10, Quarter, VoiceBackward, Half, 1, 10, 0x3FFFFFFFu, VoiceForward},
      {"exactly at the end", 29, 0, VoiceForward, 0, 1, 29, 0xFFFFFFFFu, VoiceBackward},
      {"there and back", 10, 0, VoiceForward, 0, 40, 10, 1, VoiceForward},
  };
  for (const Case& c : cases) {
    SetUp();
    // The loop runs from 10 up to 30. From 29.75 a step of 0.5 reaches 30.25, which mirrors to
    // 29.75 and then loses one unit, giving 0xBFFFFFFF. That unit matters when a voice lands
    // exactly on 30: mirrored alone it would stay on the boundary, outside the loop's last frame.
    auto sample = MakeSample(Ramp(40, 10), LoopPingPong, 10, 20);
    Voice& voice = PlaceVoice(0, sample->sample, 255, 255);
    SetPosition(voice, c.position, c.fraction, c.direction);
    SetStep(voice, c.stepFraction == 0 ? 1 : 0, c.stepFraction);
    Mix(c.frames);
    EXPECT_EQ(voice.position, c.expectedPosition) << c.name;
    EXPECT_EQ(voice.positionFraction, c.expectedFraction) << c.name;
    EXPECT_EQ(voice.direction, c.expectedDirection) << c.name;
  }
}

// The unit offsets of the turns and the rounding of the frame count can carry a voice a
// few units before frame 0 when its loop starts there; it must never read before the data.
TEST_F(MixerTest, LoopFromFrameZeroNeverReadsBeforeTheData) {
  struct Case {
    const char* name;
    uint8_t mode;
    int32_t position;
    uint32_t fraction;
    int32_t direction;
    int32_t stepInteger;
    uint32_t stepFraction;
  } cases[] = {
      {"ping-pong reaching 0 exactly", LoopPingPong, 1, 0, VoiceBackward, 1, 0},
      {"ping-pong whose frame count overshoots", LoopPingPong, 2, 256, VoiceBackward, 1, 255},
      {"ping-pong with a tiny odd step", LoopPingPong, 0, 300, VoiceBackward, 0, 7},
      {"forward loop falling just short of its end", LoopForward, 13, 0xFFFFFF9Cu, VoiceForward, 1, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    // The data is silent and the frames around it are loud, so a single read before frame 0 gives
    // a nonzero value. In the second case two steps of 1 frame and 255 units from 2 frames and 256
    // units land 254 units before frame 0; in the third, 43 steps of 7 units pass it by one.
    auto sample = MakeSample(Constant(16, 0), c.mode, 0, 16);
    Voice& voice = PlaceVoice(0, sample->sample, 255, 255);
    SetPosition(voice, c.position, c.fraction, c.direction);
    SetStep(voice, c.stepInteger, c.stepFraction);
    std::vector<float> out = Mix(64);
    for (float value : out) ASSERT_EQ(value, 0.0f) << c.name;
    EXPECT_EQ(voice.sample, &sample->sample) << c.name;
    EXPECT_GE(voice.position, 0) << c.name;
    EXPECT_LT(voice.position, 16) << c.name;
  }
}

TEST_F(MixerTest, SampleWithoutLoopStopsAfterItsLastFrame) {
  struct Case {
    // A step of half a frame turns four sample frames into eight output frames, the last one read
    // at 3.5.
    uint32_t stepFraction;  // with stepInteger 1 when 0
    std::vector<float> expected;
  } cases[] = {
      {0, {100, 200, 300, 400}},
      // the zero guard frame after the end is read only to interpolate the last frame
      {Half, {100, 150, 200, 250, 300, 350, 400, 200}},
  };
  for (const Case& c : cases) {
    SetUp();
    auto sample = MakeSample({100, 200, 300, 400});
    Voice& voice = PlaceVoice(7, sample->sample, 255, 255);
    SetStep(voice, c.stepFraction == 0 ? 1 : 0, c.stepFraction);
    std::vector<float> out = Mix(12);
    for (size_t frame = 0; frame < 12; ++frame) {
      const float expected = frame < c.expected.size() ? c.expected[frame] : 0.0f;
      EXPECT_EQ(out[2 * frame], expected) << frame;
      EXPECT_EQ(out[2 * frame + 1], expected) << frame;
    }
    // Stopping clears the position along with the sample, so nothing of the finished note is left
    // in the slot.
    EXPECT_EQ(voice.sample, nullptr);
    EXPECT_EQ(voice.position, 0);
    EXPECT_EQ(voice.positionFraction, 0u);
  }
}

TEST_F(MixerTest, VoiceThatDoesNotFitItsSampleStopsWithoutReadingIt) {
  struct Case {
    const char* name;
    int32_t position;
    uint32_t fraction;
    int32_t direction;
    uint32_t loopStart, loopLength;  // on a 100-frame sample
    uint8_t mode;
  } cases[] = {
      {"forward past the end", 101, 0, VoiceForward, 0, 100, LoopNone},
      {"forward a fraction past the end", 100, Half, VoiceForward, 10, 20, LoopForward},
      {"before the first frame", -1, 0, VoiceForward, 0, 100, LoopNone},
      {"far before the first frame", -2000000, 0, VoiceForward, 10, 20, LoopForward},
      {"backward before the loop start", 5, 0, VoiceBackward, 10, 20, LoopPingPong},
      {"backward past the end", 101, 0, VoiceBackward, 10, 20, LoopPingPong},
      {"loop ending past the sample", 0, 0, VoiceForward, 90, 20, LoopForward},
  };
  for (const Case& c : cases) {
    SetUp();
    auto sample = MakeSample(Constant(100, 0));
    // The loop is set after the sample is built because the case needs values that do not fit: 90
    // + 20 ends at 110 on 100 frames. For a looped forward voice the limit is the sample's end
    // itself: exactly 100 still turns, as the loop test shows, while 100.5 stops.
    SetLoop(sample->sample, c.mode, c.loopStart, c.loopLength);
    Voice& voice = PlaceVoice(0, sample->sample, 255, 255);
    SetPosition(voice, c.position, c.fraction, c.direction);
    std::vector<float> out = Mix(300);
    for (float value : out) ASSERT_EQ(value, 0.0f) << c.name;
    EXPECT_EQ(voice.sample, nullptr) << c.name;
    EXPECT_EQ(voice.position, 0) << c.name;
  }
}

TEST_F(MixerTest, SampleWithoutDataStopsAtOnce) {
  Sample empty = {};  // as EmptySample: no data, length 0, no loop mode
  Voice& voice = StartedVoice(0, empty, 63, 63);
  Sample broken = {};  // a length but no data
  broken.length = broken.loopLength = 10;
  broken.loopMode = LoopForward;
  // This voice's length and loop agree with each other, so the missing data itself has to be
  // noticed; a check of the length alone would let the mixer read through null.
  StartedVoice(1, broken, 63, 63);
  std::vector<float> out = Mix(16);
  for (float value : out) ASSERT_EQ(value, 0.0f);
  EXPECT_EQ(voice.sample, nullptr);
  EXPECT_EQ(TestPlayer().voices[1].sample, nullptr);
}

TEST_F(MixerTest, VoiceThatCannotTurnStopsAtItsBoundary) {
  struct Case {
    const char* name;
    uint8_t mode;
    uint32_t loopStart, loopLength;  // on a 20-frame sample
    int32_t position, direction;
    int framesPlayed;
  } cases[] = {
      {"forward loop of no frames", LoopForward, 10, 0, 0, VoiceForward, 10},
      {"ping-pong loop of no frames", LoopPingPong, 10, 0, 0, VoiceForward, 10},
      {"backward through a forward loop", LoopForward, 0, 16, 5, VoiceBackward, 5},
      {"backward through a sample without loop", LoopNone, 0, 20, 5, VoiceBackward, 5},
  };
  for (const Case& c : cases) {
    SetUp();
    auto sample = MakeSample(Constant(20, 100));
    // A loop of no frames gives a turn nothing to take off, so the voice has to stop at the
    // boundary or the mix would make no progress. Backward from 5, frames 5, 4, 3, 2 and 1 sound
    // and reaching 0 ends the voice.
    SetLoop(sample->sample, c.mode, c.loopStart, c.loopLength);
    Voice& voice = PlaceVoice(0, sample->sample, 255, 255);
    SetPosition(voice, c.position, 0, c.direction);
    std::vector<float> out = Mix(30);
    EXPECT_EQ(out[2 * (c.framesPlayed - 1)], 100.0f) << c.name;
    EXPECT_EQ(out[2 * c.framesPlayed], 0.0f) << c.name;
    EXPECT_EQ(voice.sample, nullptr) << c.name;
  }
}

// Voices of every kind, fair and foul, on silent samples framed by loud frames: whatever
// the step, position, direction and loop, the mixer ends, reads nothing outside the data
// and leaves a sounding voice inside its sample.
TEST_F(MixerTest, RandomVoicesStayInsideTheirSamples) {
  // The fixed seed repeats the same draws on every run, so a round named in a failure can be
  // reached again.
  std::mt19937 random(2024);
  auto below = [&](uint32_t n) { return uint32_t(random() % n); };
  const uint8_t modes[] = {LoopNone, LoopForward, LoopPingPong, 0};
  for (int round = 0; round < 20000; ++round) {
    SetUp();
    // About one sample in eight has 0 to 2 frames; the others have 1 to 300.
    const uint32_t length = below(8) == 0 ? below(3) : 1 + below(300);
    auto made = MakeSample(Constant(length, 0));
    Sample& sample = made->sample;
    const uint8_t mode = modes[below(4)];
    if (mode != LoopNone && length > 0) {
      const uint32_t loopStart = below(3) == 0 ? 0 : below(length);
      // The added 1 lets the loop length be anything from 0 up to exactly the frames that remain,
      // so the loop may touch the sample's end but not pass it. It also keeps the divisor in below
      // from being zero.
      SetLoop(sample, mode, loopStart, below(length - loopStart + 1));
    } else {
      sample.loopMode = mode;
    }
    // Slots stay below 64 because voices above that are not mixed and would prove nothing.
    Voice& voice = StartedVoice(int(below(64)), sample, int32_t(below(128)), int32_t(below(128)));
    // The pairs are a step below one frame, one below three frames, an arbitrary integer that may
    // turn negative in the cast, whole steps up to 299 and so past the 255 the mixer can use, and
    // a crawl of under 1024 units.
    const uint32_t steps[][2] = {{0, uint32_t(random())},
                                 {below(3), uint32_t(random())},
                                 {uint32_t(random()), 0},
                                 {below(300), 0},
                                 {0, below(1024)}};
    const auto& step = steps[below(5)];
    SetStep(voice, int32_t(step[0]), step[1]);
    const uint32_t edge = below(2) ? sample.loopStart : sample.loopStart + sample.loopLength;
    // The positions are one inside the sample or at its end, an arbitrary one, an edge of the
    // loop, and one from -1 to length + 1, just around the valid range.
    const int32_t positions[] = {int32_t(below(length + 1)), int32_t(random()), int32_t(edge),
                                 int32_t(below(length + 3)) - 1};
    // The last two kinds lie within 256 units below the next frame or within 512 units above this
    // one, where rounding of the frame count matters.
    const uint32_t fractions[] = {0, uint32_t(random()), 0xFFFFFF00u + below(256), below(512)};
    SetPosition(voice, positions[below(4)], fractions[below(4)], below(2) ? VoiceForward : VoiceBackward);
    for (int call = 0; call < 4 && voice.sample != nullptr; ++call) {
      const std::vector<float> out = Mix(below(10) == 0 ? 3000 : 1 + int(below(900)));
      for (float value : out) ASSERT_EQ(value, 0.0f) << "round " << round;
      if (voice.sample == nullptr) break;
      ASSERT_GE(voice.position, 0) << "round " << round;
      // Resting exactly at the length is allowed between calls; the next mix then turns or stops
      // the voice.
      ASSERT_LE(voice.position, int32_t(length)) << "round " << round;
    }
  }
}

TEST_F(MixerTest, StepsBeyondTheFrameCountFormPlayAtTheFastestThatFits) {
  auto sample = MakeSample(Ramp(1000, 30), LoopForward, 100, 700);
  auto reference = MakeSample(Ramp(1000, 30), LoopForward, 100, 700);
  for (int32_t stepInteger : {256, 300, 1 << 30, -5}) {
    SetUp();
    // One voice sounds on the left and the reference on the right, so a single mix compares them
    // frame by frame. The reference steps by one unit less than 256 frames; steps of 256 and more,
    // and the negative one, must all play like it, their own fraction ignored.
    Voice& voice = PlaceVoice(0, sample->sample, 255, 0);
    SetStep(voice, stepInteger, 12345);
    Voice& fastest = PlaceVoice(1, reference->sample, 0, 255);
    SetStep(fastest, 255, 0xFFFFFFFFu);
    std::vector<float> out = Mix(500);
    for (int frame = 0; frame < 500; ++frame) ASSERT_EQ(out[2 * frame], out[2 * frame + 1]) << stepInteger;
    EXPECT_EQ(voice.position, fastest.position);
    EXPECT_GE(voice.position, 100);
    EXPECT_LT(voice.position, 800);
  }
}

TEST_F(MixerTest, FastStepOnAShortPingPongLoopStaysInsideIt) {
  auto sample = MakeSample(Ramp(200, 100), LoopPingPong, 100, 3);
  Voice& voice = PlaceVoice(0, sample->sample, 255, 255);
  SetPosition(voice, 100, 0);
  // The step is about 200.3 frames on a loop of three. From 100 it reaches 300.3, and one
  // mirroring at 103 gives -94.3, which is still outside, so a single reflection cannot bring the
  // voice back.
  SetStep(voice, 200, 0x4CCCCCCDu);
  for (int call = 0; call < 50; ++call) {
    std::vector<float> out = Mix(7);
    // Frames 100 to 102 hold 10000 to 10200; the limits leave one frame's worth of slack on either
    // side.
    for (float value : out) ASSERT_TRUE(value >= 9900.0f && value <= 10300.0f) << call << " " << value;
    ASSERT_GE(voice.position, 100) << call;
    ASSERT_LE(voice.position, 103) << call;
  }
}

TEST_F(MixerTest, StepTooSmallForTheFrameCountFormStillTurnsAtTheBoundary) {
  auto sample = MakeSample(Ramp(100, 10), LoopForward, 52, 32);
  Voice& voice = PlaceVoice(0, sample->sample, 255, 255);
  SetPosition(voice, 83, 0xFFFFFF00u);  // 256 units before the loop end
  SetStep(voice, 0, 100);
  // At 100 units a step, 256 units need three steps, not two: the voice ends 44 units past 84 and
  // turns to 52 with those 44 units kept.
  Mix(3);
  EXPECT_EQ(voice.position, 52);
  EXPECT_EQ(voice.positionFraction, 44u);
  // With no movement there is no count of frames to the boundary, so this must neither divide by
  // zero nor loop without end.
  SetStep(voice, 0, 0);  // a voice that does not move stays where it is
  Mix(1000);
  EXPECT_EQ(voice.position, 52);
  EXPECT_EQ(voice.positionFraction, 44u);
}

// Without a ramp, mixing a run in pieces of any length gives the same floats as mixing
// it whole (two frames per pass, the odd frame, and the stored position all agree).
TEST_F(MixerTest, SplittingARunChangesNothingWithoutARamp) {
  std::vector<int16_t> frames(300);
  // A rounded sine makes neighbouring frames differ by uneven amounts, so a position that is off
  // by a little shows in the output.
  for (size_t i = 0; i < frames.size(); ++i) frames[i] = int16_t(std::lround(8000 * std::sin(0.37 * i)));
  auto forward = MakeSample(frames, LoopForward, 40, 201);
  auto pingPong = MakeSample(frames, LoopPingPong, 17, 150);
  auto mixAll = [&](const std::vector<int>& pieces) {
    SetUp();
    // Steps of 1.5 and 0.75 keep the voices between frames, and both loops turn many times in 1500
    // frames, so turns fall at different places within the pieces.
    SetStep(PlaceVoice(0, forward->sample, 63, 120), 1, Half);
    SetStep(PlaceVoice(40, pingPong->sample, 127, 9), 0, 0xC0000000u);
    std::vector<float> out(2 * 1500, 0.0f);
    int at = 0;
    for (int piece : pieces) {
      MixVoices(TestPlayer(), out.data() + 2 * at, piece);
      at += piece;
    }
    return out;
  };
  const std::vector<float> whole = mixAll({1500});
  // The pieces must add up to 1500, or the tail of the second buffer would stay zero and the
  // comparison fail.
  const std::vector<float> pieces = mixAll({1, 2, 7, 64, 227, 3, 1, 695, 500});
  for (size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(whole[i], pieces[i]) << i;
}

TEST_F(MixerTest, OnlyTheFirst64VoicesAreMixed) {
  auto sample = MakeSample(Constant(64, 1000), LoopForward, 0, 64);
  PlaceVoice(64, sample->sample, 63, 63);
  PlaceVoice(255, sample->sample, 63, 63);
  std::vector<float> out = Mix(4);
  for (float value : out) EXPECT_EQ(value, 0.0f);
  // Slot 63 is the last one mixed; hearing it shows that the silence before came from the slot
  // numbers and not from the voice's setup.
  PlaceVoice(63, sample->sample, 63, 63);
  out = Mix(4);
  for (float value : out) EXPECT_EQ(value, SteadyValue(1000, 63));
}

TEST_F(MixerTest, NoFramesChangeNothing) {
  auto sample = MakeSample(Constant(64, 1000), LoopForward, 0, 64);
  StartedVoice(0, sample->sample, 63, 20);
  // Both voices have a ramp waiting to start, so a call that prepared ramps before looking at the
  // frame count would change the table and be caught.
  PlaceVoice(9, sample->sample, 63, 63).targetLeft = 0;
  Voice before[VoiceTableSize];
  std::memcpy(before, TestPlayer().voices, sizeof before);
  std::vector<float> out(8, 1.5f);
  for (int frames : {0, -1, -1000}) {
    MixVoices(TestPlayer(), out.data(), frames);
    EXPECT_EQ(std::memcmp(before, TestPlayer().voices, sizeof before), 0) << frames;
    for (float value : out) EXPECT_EQ(value, 1.5f);
  }
  // A missing buffer has to be noticed before any voice moves, even though eight frames are asked
  // for.
  MixVoices(TestPlayer(), nullptr, 8);
  EXPECT_EQ(std::memcmp(before, TestPlayer().voices, sizeof before), 0);
}

TEST(ConvertToPcm16, RoundsTiesToEvenAndClips) {
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    int16_t expected;
  } cases[] = {
      {2.5f, 2},           {3.5f, 4},           {-2.5f, -2},         {-3.5f, -4},         {0.5f, 0},
      {1.5f, 2},           {0.49f, 0},          {-0.51f, -1},        {1000.75f, 1001},    {32766.5f, 32766},
      {32767.4f, 32767},   {32767.5f, 32767},   {40000.0f, 32767},   {1e30f, 32767},      {infinity, 32767},
      {-32767.5f, -32768}, {-32768.6f, -32768}, {-40000.0f, -32768}, {-infinity, -32768}, {0.0f, 0},
  };
  const size_t count = sizeof cases / sizeof cases[0];
  std::vector<float> src;
  for (const Case& c : cases) src.push_back(c.value);
  // The count passed below is in frames of two values, so an odd number of cases needs a filler or
  // the last case would not be converted.
  if (count % 2) src.push_back(0.0f);
  std::vector<int16_t> dst(src.size(), 99);
  // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while 32766.5 gives 32766.
  // Values beyond the 16-bit range stop at its ends, infinities included, instead of wrapping.
  ConvertToPcm16(dst.data(), src.data(), int32_t(src.size() / 2));
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(dst[i], cases[i].expected) << cases[i].value;
}

TEST(ConvertToPcm16, NothingHappensWithoutFramesOrBuffers) {
  const float src[4] = {1, 2, 3, 4};
  int16_t dst[4] = {7, 7, 7, 7};
  ConvertToPcm16(dst, src, 0);
  ConvertToPcm16(dst, src, -3);
  ConvertToPcm16(nullptr, src, 2);
  ConvertToPcm16(dst, nullptr, 2);
  for (int16_t value : dst) EXPECT_EQ(value, 7);
  ConvertToPcm16(dst, src, 1);  // one frame is two values
  EXPECT_EQ(dst[1], 2);
  // The third value belongs to the next frame and must keep its 7.
  EXPECT_EQ(dst[2], 7);
}

}  // namespace
