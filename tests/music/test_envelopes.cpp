// Envelope stepping (sustain, loop, end), the envelope position effect and the
// instrument auto-vibrato.
#include <gtest/gtest.h>

#include <vector>

#include "music/envelopes.h"

namespace {

// Builds envelopes from point lists, steps them tick by tick through StepEnvelope and compares the
// volumes written into a Channel with hand-worked sequences. The Channel carries the cursor, the
// done flag and key-off between Step calls, so a test can hold on a sustain point, set keyOff and
// step on from there. Later tests call SetEnvelopePosition and AutoVibrato directly on zeroed
// Channel and Instrument records, where a field left at zero switches its feature off or starts it
// at phase zero.
struct EnvelopeRun {
  std::vector<EnvelopePoint> points;
  uint8_t flags = EnvelopeOn;
  uint8_t sustain = 0, loopStart = 0, loopEnd = 0;
  int32_t pointCount = -1;  // -1: the number of points given
  Channel channel = {};

  EnvelopeShape Shape() const {
    // The shape points into the vector's storage, so it is rebuilt for each step and must not
    // outlive a change to points.
    return {points.data(), pointCount < 0 ? int32_t(points.size()) : pointCount, flags, sustain, loopStart,
            loopEnd};
  }
  // Steps until done or for at most ticks ticks, collecting the outputs.
  std::vector<int32_t> Step(int32_t ticks) {
    std::vector<int32_t> outputs;
    // The step that sets the done flag still delivers its value, so the last point appears in the
    // outputs.
    for (int32_t t = 0; t < ticks && !channel.volumeEnvelopeDone; ++t) {
      // Cleared so that the check below proves this step raised the flag, not an earlier one.
      channel.updateFlags = 0;
      StepEnvelope(Shape(), VolumeCursorOf(channel), channel, UpdateVolume);
      EXPECT_TRUE(channel.updateFlags & UpdateVolume);
      outputs.push_back(channel.envelopeVolume);
    }
    return outputs;
  }
};

TEST(Envelope, LinearDecayReachesTheLastPointOnTheEleventhStep) {
  EnvelopeRun run;
  run.points = {{0, 64}, {10, 0}};
  // Values are 16.16 fixed point cut to whole numbers: 64 * 65536 - 419430 = 3774874, which gives
  // 57.
  EXPECT_EQ(run.Step(100), (std::vector<int32_t>{64, 57, 51, 44, 38, 32, 25, 19, 12, 6, 0}));
  EXPECT_EQ(run.channel.volumeEnvelopeStep, -419430);  // -64 * 65536 / 10, toward zero
  EXPECT_EQ(run.channel.volumeEnvelopeDone, 1);
}

TEST(Envelope, SustainHoldsUntilKeyOff) {
  EnvelopeRun run;
  run.points = {{0, 0}, {4, 64}, {8, 32}};
  run.flags = EnvelopeOn | EnvelopeSustain;
  run.sustain = 1;
  EXPECT_EQ(run.Step(8), (std::vector<int32_t>{0, 16, 32, 48, 64, 64, 64, 64}));
  EXPECT_EQ(run.channel.volumeEnvelopeDone, 0);
  run.channel.keyOff = 1;
  // The first step after release still yields the held 64; the fall of (32 - 64) / 4 = -8 per tick
  // shows from the next one.
  EXPECT_EQ(run.Step(100), (std::vector<int32_t>{64, 56, 48, 40, 32}));
  EXPECT_EQ(run.channel.volumeEnvelopeDone, 1);
}

TEST(Envelope, LoopRunsBetweenItsPointsWithoutEnding) {
  EnvelopeRun run;
  run.points = {{0, 0}, {4, 64}, {8, 0}};
  run.flags = EnvelopeOn | EnvelopeLoop;
  run.loopStart = 1;
  run.loopEnd = 2;
  // The loop end's own value 0 is not output: on tick 8 the cursor is back at point 1, giving 64,
  // so the cycle lasts four ticks.
  EXPECT_EQ(run.Step(16),
            (std::vector<int32_t>{0, 16, 32, 48, 64, 48, 32, 16, 64, 48, 32, 16, 64, 48, 32, 16}));
  EXPECT_EQ(run.channel.volumeEnvelopeDone, 0);
}

TEST(Envelope, SustainInsideALoopHoldsThenLoopsAfterRelease) {
  EnvelopeRun run;
  run.points = {{0, 0}, {2, 32}, {4, 64}};
  run.flags = EnvelopeOn | EnvelopeLoop | EnvelopeSustain;
  run.sustain = 1;
  run.loopStart = 1;
  run.loopEnd = 2;
  EXPECT_EQ(run.Step(5), (std::vector<int32_t>{0, 16, 32, 32, 32}));
  run.channel.keyOff = 1;
  // Returning to point 1, also the sustain point, no longer holds once the key is off.
  EXPECT_EQ(run.Step(5), (std::vector<int32_t>{32, 48, 32, 48, 32}));
}

TEST(Envelope, PointCountAboveTwelveReadsOnlyTheStoredPoints) {
  EnvelopeRun run;
  for (uint16_t p = 0; p < MaxEnvelopePoints; ++p) run.points.push_back({uint16_t(p * 2), uint16_t(p * 4)});
  run.pointCount = 200;  // as a broken file may claim; the points live in a heap block of 12
  std::vector<int32_t> outputs = run.Step(1000);
  EXPECT_EQ(run.channel.volumeEnvelopeDone, 1);
  EXPECT_EQ(outputs.size(), 23u);  // positions 0..22, the last stored point at 22
  EXPECT_EQ(outputs.back(), 44);
}

TEST(Envelope, LoopStartPastTheStoredPointsIsIgnored) {
  EnvelopeRun run;
  run.points = {{0, 64}, {2, 0}};
  run.flags = EnvelopeOn | EnvelopeLoop;
  // Only the loop start is out of range; the valid loop end must not trigger a jump, so the
  // envelope ends at point 1.
  run.loopStart = 30;
  run.loopEnd = 1;
  EXPECT_EQ(run.Step(100), (std::vector<int32_t>{64, 32, 0}));
  EXPECT_EQ(run.channel.volumeEnvelopeDone, 1);
}

TEST(Envelope, OutOfRangePointValuesDoNotOverflow) {
  EnvelopeRun run;
  // 65535 * 65536 does not fit in a signed 32-bit integer, nor does the difference between
  // neighbouring points at that scale.
  run.points = {{0, 65535}, {1, 0}, {2, 65535}};
  std::vector<int32_t> outputs = run.Step(10);
  EXPECT_EQ(outputs.size(), 3u);
  EXPECT_EQ(run.channel.volumeEnvelopeDone, 1);
  EXPECT_EQ(outputs.back(), 65535);
}

TEST(EnvelopePosition, ContinuesFromTheInterpolatedValue) {
  Instrument instrument = {};
  instrument.volumeEnvelope[0] = {0, 0};
  instrument.volumeEnvelope[1] = {10, 60};
  instrument.volumePointCount = 2;
  instrument.volumeEnvelopeFlags = EnvelopeOn;
  Channel channel = {};
  SetEnvelopePosition(channel, instrument, 5);
  EXPECT_EQ(channel.envelopeVolume, 30);
  EXPECT_EQ(channel.volumeEnvelopeTick, 5);
  EXPECT_EQ(channel.volumeEnvelopePoint, 1);
  EXPECT_EQ(channel.volumeEnvelopeDone, 0);
  // Stepping on adds the segment's slope, 60 / 10 = 6, to the 30 set by the position.
  StepEnvelope(VolumeEnvelopeOf(instrument), VolumeCursorOf(channel), channel, UpdateVolume);
  EXPECT_EQ(channel.envelopeVolume, 36);

  // Past the last point the envelope ends there; no point beyond the stored ones is read.
  Channel late = {};
  instrument.volumePointCount = 40;
  // Index 11 is the last stored point, where a claimed count of 40 has to stop.
  instrument.volumeEnvelope[11] = {100, 8};
  SetEnvelopePosition(late, instrument, 200);
  EXPECT_EQ(late.envelopeVolume, 8);
  EXPECT_EQ(late.volumeEnvelopeDone, 1);
}

struct AutoVibratoCase {
  uint8_t type, depth;
  int32_t position;
  int32_t offset;
};

TEST(AutoVibrato, WaveformsAtKnownPhases) {
  // A cycle has 256 positions, and the waveform value is scaled by depth / 64: ramp down at 64
  // gives -32 * 2 / 64 = -1.
  const AutoVibratoCase cases[] = {
      {0, 0, 64, 0},                      // depth 0: no offset
      {0, 8, 64, 7},                      // sine peak: trunc(63.99 * 8 / 64)
      {0, 64, 32, 45},                    // sine at 45 degrees: 45 * 64 >> 6
      {1, 16, 0, 16},                     // square, first half
      {1, 16, 128, -16},                  // square, second half
      {2, 2, 64, -1},                     // ramp down: (128 - 192) >> 1 = -32
      {2, 2, 192, 1},    {3, 4, 0, 0},    // ramp up: (128 - 128) >> 1 = 0
      {3, 4, 64, 2},     {4, 64, 64, 0},  // no waveform of that number: no vibrato
      {255, 64, 200, 0},
  };
  for (const AutoVibratoCase& c : cases) {
    Instrument instrument = {};
    instrument.vibratoType = c.type;
    instrument.vibratoDepth = c.depth;
    Channel channel = {};
    channel.autoVibratoPosition = c.position;
    // A nonzero start shows that the vibrato adds to the offset instead of replacing it.
    channel.periodOffset = 100;
    AutoVibrato(channel, instrument);
    EXPECT_EQ(channel.periodOffset, 100 + c.offset) << "type " << int(c.type) << " position " << c.position;
    EXPECT_TRUE(channel.updateFlags & UpdatePitch);
  }
}

TEST(AutoVibrato, SweepGrowsTheDepthOverItsTicks) {
  Instrument instrument = {};
  instrument.vibratoType = 1;
  instrument.vibratoDepth = 16;
  instrument.vibratoSweep = 4;
  Channel channel = {};
  std::vector<int32_t> offsets;
  for (int tick = 0; tick < 7; ++tick) {
    // Reset each tick because the offsets would otherwise add up.
    channel.periodOffset = 0;
    AutoVibrato(channel, instrument);
    offsets.push_back(channel.periodOffset);
  }
  // The depth is 16 * ticks / 4 until the counter stops at the sweep length; with rate 0 the
  // square wave stays in its positive half.
  EXPECT_EQ(offsets, (std::vector<int32_t>{0, 4, 8, 12, 16, 16, 16}));
  EXPECT_EQ(channel.autoVibratoTicks, 4);
}

TEST(AutoVibrato, PhaseWrapsWithinOneCycle) {
  Instrument instrument = {};
  instrument.vibratoRate = 10;
  Channel channel = {};
  channel.autoVibratoPosition = 250;
  AutoVibrato(channel, instrument);
  // 250 + 10 = 260, less one cycle of 256.
  EXPECT_EQ(channel.autoVibratoPosition, 4);
}

}  // namespace
