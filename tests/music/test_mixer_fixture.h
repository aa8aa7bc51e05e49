// The set-up the mixer tests share: samples in the form the loader leaves them, voices
// placed on them, and a voice table cleared before each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/song_builder.h"
#include "music/channels.h"
#include "music/mixer.h"
#include "music/mixer_loops.h"

constexpr int64_t FrameUnit = int64_t(1) << 32;  // one frame in 32.32 units

// Sample data with room for frames around it, and the record over it.
struct TestSample {
  std::vector<int16_t> storage;
  Sample sample = {};
};

// The fields of a sample over data holding length frames and the guard frame after them.
// Without a loop the sample spans its whole length; with one, the guard frame after the
// loop end repeats the frame that the interpolation goes on with.
inline void SetLoadedSample(Sample& sample, int16_t* data, uint32_t length, uint8_t loopMode, uint32_t loopStart,
                            uint32_t loopLength) {
  sample.data = data;
  sample.length = length;
  sample.loopMode = loopMode;
  sample.bits = 16;
  if (loopMode == LoopNone) {
    sample.loopStart = 0;
    sample.loopLength = length;
    return;
  }
  sample.loopStart = loopStart;
  sample.loopLength = loopLength;
  const uint32_t end = loopStart + loopLength;
  if (loopMode == LoopForward) data[end] = data[loopStart];
  if (loopMode == LoopPingPong) data[end] = data[end - 1];
}

// A voice at its targets (no ramp running) at a 32.32 position and step.
inline Voice& PlaceVoice(int slot, Sample& sample, int32_t left, int32_t right, int64_t position = 0,
                         int64_t step = FrameUnit, int32_t direction = VoiceForward) {
  Voice& voice = TestPlayer().voices[slot];
  voice = Voice{};
  voice.slot = slot;
  voice.sample = &sample;
  voice.targetLeft = voice.rampTargetLeft = left;
  voice.targetRight = voice.rampTargetRight = right;
  voice.currentLeft = left * 256;
  voice.currentRight = right * 256;
  voice.position = int32_t(position >> 32);
  voice.positionFraction = uint32_t(position);
  voice.stepInteger = int32_t(step >> 32);
  voice.stepFraction = uint32_t(step);
  voice.direction = direction;
  return voice;
}

// Every form of the inner loops this build and processor run: those MixVoices may
// choose, and the plain one.
inline std::vector<const MixerLoops*> EveryMixerLoops() {
  const MixerLoops* listed[8];
  std::vector<const MixerLoops*> loops(listed, listed + ListMixerLoops(listed, 8));
  if (loops.back() != &PlainMixerLoops) loops.push_back(&PlainMixerLoops);
  return loops;
}

inline int64_t PositionOf(const Voice& voice) { return int64_t(voice.position) * FrameUnit + voice.positionFraction; }

// Every test starts from idle voices and the ramp length of 44100 Hz.
class MixerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetVoices(TestPlayer());
    SetRampFrames(TestPlayer(), 128);
  }
};
