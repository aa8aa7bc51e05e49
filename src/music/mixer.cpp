// The software mixer. Each sounding voice is read from its 16-bit sample by linear
// interpolation at a 32.32 position, scaled by its side gains (ramped whenever they
// change), turned at its loop boundary or stopped at its end, and added into the float
// stereo mix buffer. Finished blocks are then rounded and clipped into 16-bit PCM.
//
// A voice is mixed in stretches: before each stretch the distance to the boundary and
// the end of a running ramp become frame counts, so the inner loops only interpolate,
// scale and add (mixer_loops.h). A stretch of a voice at no gain only moves its position.
#include "music/mixer.h"

#include <cstring>

#include "music/channels.h"
#include "music/mixer_loops.h"
#include "music/player.h"

namespace {

constexpr int64_t FrameUnit = int64_t(1) << 32;       // one frame in 32.32 units
constexpr float GainScale = 1.0f / 255.0f;            // a side target of 255 is a gain of 1

// Short vectors of the compiler (GCC and Clang): each lane does the same IEEE arithmetic
// as the scalar form, and the compiler picks the vector instructions where it has them.
using FourFloats [[gnu::vector_size(16)]] = float;
using FourInts [[gnu::vector_size(16)]] = int32_t;
using EightInts [[gnu::vector_size(32)]] = int32_t;
using EightShorts [[gnu::vector_size(16)]] = int16_t;

// The frame-count form keeps 24 fraction bits of the distance and of the step, which
// leaves 8 integer bits for the step. A faster step plays at the fastest one that fits.
constexpr uint32_t MaxStepInteger = 255;
// A distance of 2^24 frames or more never limits a stretch. Capping a stretch at 2^16
// frames keeps that safe: even the fastest step cannot cover 2^24 frames in one stretch,
// and the rounding of the frame-count form stays far below one frame.
constexpr int32_t MaxStretchFrames = 1 << 16;
constexpr uint64_t UnlimitedDistance = uint64_t(1) << 56;

// Adding then removing these round to the nearest integer, ties to even, in the
// default rounding mode (float and double arithmetic without extended precision).
constexpr float FloatRoundingBias = 12582912.0f;           // 1.5 * 2^23
constexpr double DoubleRoundingBias = 6755399441055744.0;  // 1.5 * 2^52

int32_t RoundToEven(double value) { return int32_t((value + DoubleRoundingBias) - DoubleRoundingBias); }

int64_t ReadPosition(const Voice& voice) {
  return int64_t(voice.position) * FrameUnit + voice.positionFraction;
}

void StorePosition(Voice& voice, int64_t position) {
  voice.position = int32_t(position >> 32);
  voice.positionFraction = uint32_t(position);
}

void StopVoice(Voice& voice) {
  voice.sample = nullptr;
  voice.position = 0;
  voice.positionFraction = 0;
}

// The step as the mixer applies it: 32.32 and in the 24-bit fraction form.
struct Step {
  int64_t full;
  uint64_t framesForm;
};

Step WorkingStep(const Voice& voice) {
  uint32_t integer = uint32_t(voice.stepInteger);
  uint32_t fraction = voice.stepFraction;
  if (integer > MaxStepInteger) {
    integer = MaxStepInteger;
    fraction = 0xFFFFFFFFu;
  }
  return {int64_t(integer) * FrameUnit + fraction, (uint64_t(integer) << 24) + (fraction >> 8)};
}

bool MovesForward(const Voice& voice) { return voice.direction == VoiceForward; }

// True when every frame the next stretch can read lies inside the sample's data: a
// forward voice no further than the sample's end, a backward one not before the loop
// start, and a loop that ends inside the sample.
bool VoiceFitsSample(const Voice& voice, const Sample& sample, int64_t position) {
  if (sample.data == nullptr) return false;
  if (uint64_t(sample.loopStart) + sample.loopLength > sample.length) return false;
  if (MovesForward(voice)) return position >= 0 && position <= int64_t(sample.length) * FrameUnit;
  return position >= int64_t(sample.loopStart) * FrameUnit && voice.position <= int64_t(sample.length);
}

// 32.32 distance from the position to the boundary the voice is heading for.
uint64_t DistanceToBoundary(const Voice& voice, const Sample& sample, int64_t position) {
  if (!MovesForward(voice)) return uint64_t(position - int64_t(sample.loopStart) * FrameUnit);
  int64_t end = int64_t(sample.loopStart + sample.loopLength) * FrameUnit;
  // Past the loop end (a start offset beyond it) the voice plays on to the sample's end.
  if (position > end) end = int64_t(sample.length) * FrameUnit;
  return uint64_t(end - position);
}

// Frames a backward voice can mix before its position drops below frame 0, where the
// rounding of the frame-count form would otherwise let it read before the data. Each
// frame clears the lowest fraction bit before stepping, which costs one more unit per
// frame when the step is odd.
int64_t FramesAboveFirstFrame(int64_t position, int64_t step) {
  const int64_t odd = step & 1;
  return ((position & ~int64_t(1)) + odd) / (step + odd) + 1;
}

// Frames until the voice reaches its boundary, or -1 when the boundary is out of reach
// of this stretch.
int64_t FramesToBoundary(const Voice& voice, const Sample& sample, int64_t position, const Step& step) {
  const uint64_t distance = DistanceToBoundary(voice, sample, position);
  if (distance >= UnlimitedDistance) return -1;
  const uint64_t distanceForm = distance >> 8;
  int64_t frames;
  if (distanceForm == 0) {
    frames = 0;
  } else if (step.framesForm != 0) {
    frames = int64_t((distanceForm + step.framesForm - 1) / step.framesForm);
  } else if (step.full != 0) {
    // A step below 2^-24 frames vanishes in the frame-count form; count it in full.
    frames = int64_t((distance + uint64_t(step.full) - 1) / uint64_t(step.full));
  } else {
    return -1;  // a voice that does not move never gets there
  }
  if (!MovesForward(voice) && sample.loopStart == 0 && step.full != 0) {
    const int64_t safe = FramesAboveFirstFrame(position, step.full);
    if (safe < frames) frames = safe;
  }
  return frames;
}

// The ramp of one stretch: frames left in it and the working steps of the two gains.
struct Ramp {
  int32_t frames;
  float stepLeft;
  float stepRight;
};

// The ramp length and its inverse as a float, which the ramp steps are computed with,
// and the inner loops: what a player's voices are mixed with.
struct MixSettings {
  int32_t rampFrames;
  float rampFramesInverse;
  const MixerLoops& loops;
};

float RampStep(int32_t target, int32_t current, const MixSettings& settings) {
  const int32_t diff = target - (current >> 8);
  return float(double(diff) * double(GainScale) * double(settings.rampFramesInverse));
}

Ramp SetUpRamp(Voice& voice, const MixSettings& settings) {
  if (voice.rampFramesLeft != 0 && voice.targetLeft == voice.rampTargetLeft &&
      voice.targetRight == voice.rampTargetRight) {
    return {voice.rampFramesLeft, voice.rampStepLeft, voice.rampStepRight};
  }
  // New targets: ramp each changed side from the gain reached so far.
  voice.rampTargetLeft = voice.targetLeft;
  voice.rampTargetRight = voice.targetRight;
  Ramp ramp = {0, 0.0f, 0.0f};
  if (voice.targetLeft != (voice.currentLeft >> 8)) {
    ramp.stepLeft = RampStep(voice.targetLeft, voice.currentLeft, settings);
    ramp.frames = settings.rampFrames;
  }
  if (voice.targetRight != (voice.currentRight >> 8)) {
    ramp.stepRight = RampStep(voice.targetRight, voice.currentRight, settings);
    ramp.frames = settings.rampFrames;
  }
  voice.rampStepLeft = ramp.stepLeft;
  voice.rampStepRight = ramp.stepRight;
  voice.rampFramesLeft = ramp.frames;
  if (ramp.frames == 0) {
    voice.currentLeft = voice.targetLeft * 256;
    voice.currentRight = voice.targetRight * 256;
  }
  return ramp;
}

void EndRamp(Voice& voice) {
  voice.rampStepLeft = 0.0f;
  voice.rampStepRight = 0.0f;
  voice.currentLeft = voice.targetLeft * 256;
  voice.currentRight = voice.targetRight * 256;
}

// Where the frame-by-frame stepping ends after frames frames, without reading any of them.
int64_t AdvanceSilently(int64_t position, int64_t step, int32_t frames) {
  if (frames <= 0) return position;
  const uint64_t start = uint64_t(mixer_frame::FirstRead(position));
  return int64_t(start + uint64_t(frames) * uint64_t(mixer_frame::EvenStride(step)) + uint64_t(step & 1));
}

// Forward loop: back by whole loop lengths until below the loop end, at least once,
// keeping the fraction.
int64_t WrapForward(int64_t position, const Sample& sample) {
  const int64_t end = int64_t(sample.loopStart) + sample.loopLength;
  const int64_t length = sample.loopLength;
  int64_t frame = position >> 32;
  frame -= frame < end ? length : ((frame - end) / length + 1) * length;
  return frame * FrameUnit + (position & (FrameUnit - 1));
}

// Ping-pong loop: mirror at the boundary one unit inside it and turn, until the voice
// is back inside the loop. Two mirrors in a row move by twice the loop length, so a
// position far outside (a step longer than the loop) is first brought near by that.
int64_t ReflectPingPong(int64_t position, int32_t& direction, const Sample& sample) {
  const int64_t start = int64_t(sample.loopStart) * FrameUnit;
  const int64_t end = (int64_t(sample.loopStart) + sample.loopLength) * FrameUnit;
  const int64_t span = 2 * (end - start);
  if (direction == VoiceForward) {
    if (position - end >= span) position -= (position - end) / span * span;
  } else if (start - position > span) {
    position += (start - position - 1) / span * span;
  }
  for (;;) {
    if (direction == VoiceForward) {
      position = 2 * end - position - 1;
      direction = VoiceBackward;
      if (position >= start) return position;
    } else {
      position = 2 * start - position - 1;
      direction = VoiceForward;
      if (position < end) return position;
    }
  }
}

// The voice has reached its boundary: turn it by its loop mode, or stop it. False when
// it stopped. Only a ping-pong loop plays backward; a voice moving backward through any
// other sample, or a loop of no frames, cannot turn and stops.
bool TurnAtBoundary(Voice& voice, const Sample& sample, int64_t position) {
  if (sample.loopLength != 0 && sample.loopMode == LoopPingPong) {
    position = ReflectPingPong(position, voice.direction, sample);
  } else if (sample.loopLength != 0 && sample.loopMode == LoopForward && MovesForward(voice)) {
    position = WrapForward(position, sample);
  } else {
    StopVoice(voice);
    return false;
  }
  // Mirroring one unit inside, and the rounding of the frame count, can leave a voice
  // whose loop starts at frame 0 a few units before it; it goes on from frame 0.
  if (position < 0) position = 0;
  StorePosition(voice, position);
  return true;
}

void MixVoice(Voice& voice, float* out, int32_t frames, const MixSettings& settings) {
  const MixerLoops& loops = settings.loops;
  const Sample& sample = *voice.sample;
  const Step step = WorkingStep(voice);
  while (frames > 0) {
    int64_t position = ReadPosition(voice);
    if (!VoiceFitsSample(voice, sample, position)) {
      StopVoice(voice);
      return;
    }
    int32_t count = frames < MaxStretchFrames ? frames : MaxStretchFrames;
    bool reached = false;
    const int64_t toBoundary = FramesToBoundary(voice, sample, position, step);
    if (toBoundary >= 0 && toBoundary <= count) {
      count = int32_t(toBoundary);
      reached = true;
    }

    const Ramp ramp = SetUpRamp(voice, settings);
    if (ramp.frames > 0 && ramp.frames < count) {
      count = ramp.frames;
      reached = false;
    }

    const int64_t signedStep = MovesForward(voice) ? step.full : -step.full;
    if (ramp.frames > 0) {
      float gainLeft = float(voice.currentLeft) * (1.0f / 256.0f) * GainScale;
      float gainRight = float(voice.currentRight) * (1.0f / 256.0f) * GainScale;
      position = loops.ramped(out, count, sample.data, position, signedStep, gainLeft, gainRight, ramp.stepLeft,
                              ramp.stepRight);
      voice.currentLeft = RoundToEven(double(gainLeft) * 255.0 * 256.0);
      voice.currentRight = RoundToEven(double(gainRight) * 255.0 * 256.0);
      voice.rampFramesLeft -= count;
      if (voice.rampFramesLeft == 0) EndRamp(voice);
    } else {
      const float gainLeft = float(voice.targetLeft) * GainScale;
      const float gainRight = float(voice.targetRight) * GainScale;
      // A released voice plays on at no gain until its sample ends: adding its zeros would
      // change no sum, so only its position moves.
      if (gainLeft == 0.0f && gainRight == 0.0f) {
        position = AdvanceSilently(position, signedStep, count);
      } else {
        position = loops.steady(out, count, sample.data, position, signedStep, gainLeft, gainRight);
      }
    }
    out += 2 * count;
    frames -= count;

    if (!reached) {
      StorePosition(voice, position);
    } else if (!TurnAtBoundary(voice, sample, position)) {
      return;
    }
  }
}

// Limited first, so that the rounding bias stays exact; NaN fails the first test and
// becomes -32768.
inline int16_t RoundToPcm16(float value) {
  value = value > -32768.0f ? value : -32768.0f;
  value = value < 32767.0f ? value : 32767.0f;
  return int16_t(int32_t((value + FloatRoundingBias) - FloatRoundingBias));
}

// RoundToPcm16 on four values at once: the same tests, selections and rounding, without
// the branches the compiler makes of the scalar form.
inline FourInts RoundFourToIntegers(const float* src) {
  const FourFloats low = {-32768.0f, -32768.0f, -32768.0f, -32768.0f};
  const FourFloats high = {32767.0f, 32767.0f, 32767.0f, 32767.0f};
  const FourFloats bias = {FloatRoundingBias, FloatRoundingBias, FloatRoundingBias, FloatRoundingBias};
  FourFloats value;
  std::memcpy(&value, src, sizeof value);
  value = value > low ? value : low;
  value = value < high ? value : high;
  value = (value + bias) - bias;
  return __builtin_convertvector(value, FourInts);
}

// Once limited, each integer fits 16 bits whole.
inline void RoundFourFramesToPcm16(int16_t* dst, const float* src) {
  const EightInts whole =
      __builtin_shufflevector(RoundFourToIntegers(src), RoundFourToIntegers(src + 4), 0, 1, 2, 3, 4, 5, 6, 7);
  const EightShorts result = __builtin_convertvector(whole, EightShorts);
  std::memcpy(dst, &result, sizeof result);
}

}  // namespace

void SetRampFrames(Player& player, int32_t frames) {
  player.rampFrames = frames > 1 ? frames : 1;
  player.rampFramesInverse = 1.0f / float(player.rampFrames);
}

void MixVoices(Player& player, float* out, int32_t frames) {
  if (out == nullptr || frames <= 0) return;
  const MixerLoops* loops = player.loops ? player.loops : WidestMixerLoops();
  const MixSettings settings = {player.rampFrames, player.rampFramesInverse, *loops};
  for (int v = 0; v < MixedVoiceCount; ++v) {
    Voice& voice = player.voices[v];
    if (voice.sample != nullptr) MixVoice(voice, out, frames, settings);
  }
}

void ConvertToPcm16(int16_t* dst, const float* src, int32_t frames) {
  if (dst == nullptr || src == nullptr || frames <= 0) return;
  const uint32_t count = uint32_t(frames) * 2;
  uint32_t i = 0;
  for (; count - i >= 8; i += 8) RoundFourFramesToPcm16(dst + i, src + i);
  for (; i < count; ++i) dst[i] = RoundToPcm16(src[i]);
}

bool ShapesMix(float gain, int32_t stereoSeparation) { return gain != 1.0f || stereoSeparation != 100; }

void ShapeMix(float* mix, int32_t frames, float gain, int32_t stereoSeparation) {
  if (!ShapesMix(gain, stereoSeparation)) return;
  const float side = float(stereoSeparation) / 100.0f;
  for (int32_t i = 0; i < frames; ++i) {
    const float mid = (mix[2 * i] + mix[2 * i + 1]) * 0.5f;
    const float difference = (mix[2 * i] - mix[2 * i + 1]) * 0.5f * side;
    mix[2 * i] = (mid + difference) * gain;
    mix[2 * i + 1] = (mid - difference) * gain;
  }
}
