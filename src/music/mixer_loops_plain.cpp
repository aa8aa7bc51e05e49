// The plain form of the mixer's inner loops, one frame per pass, which runs on every
// build: the former loop, which the wider forms are measured against, and the only form
// of builds without SSE2.
#include "music/mixer_loops.h"

using mixer_frame::EvenStride;
using mixer_frame::FirstRead;
using mixer_frame::PositionAfter;
using mixer_frame::ReadFraction;

namespace {

using TwoDoubles [[gnu::vector_size(16)]] = double;

constexpr double FractionScale = 1.0 / 2147483648.0;  // 31-bit interpolation fraction

// The interpolated value times 2^31, in integers: 16-bit frames and a 31-bit fraction
// fit 49 bits, so the value and its conversion to double are exact.
inline int64_t InterpolateScaled(const int16_t* data, int64_t read) {
  const int16_t* frame = data + int32_t(read >> 32);
  const int64_t base = frame[0];
  return base * (int64_t(1) << 31) + int64_t(ReadFraction(read)) * (frame[1] - base);
}

inline void AddFrame(float* out, double value, TwoDoubles gains) {
  const TwoDoubles terms = TwoDoubles{value, value} * gains;
  out[0] = float(double(out[0]) + terms[0]);
  out[1] = float(double(out[1]) + terms[1]);
}

// Constant gains. Scaled by 2^-31, they take the value times 2^31 as it is: the same
// exact product as the value times the gain, so the same rounding.
int64_t MixSteadyPlain(float* out, int32_t frames, const int16_t* data, int64_t position, int64_t step,
                       float gainLeft, float gainRight) {
  if (frames <= 0) return position;
  const TwoDoubles gains = {double(gainLeft) * FractionScale, double(gainRight) * FractionScale};
  const int64_t stride = EvenStride(step);
  int64_t read = FirstRead(position);
  for (; frames > 0; --frames, out += 2, read += stride) AddFrame(out, double(InterpolateScaled(data, read)), gains);
  return PositionAfter(read - stride, step);
}

int64_t MixRampedPlain(float* out, int32_t frames, const int16_t* data, int64_t position, int64_t step,
                       float& gainLeft, float& gainRight, float stepLeft, float stepRight) {
  if (frames <= 0) return position;
  const int64_t stride = EvenStride(step);
  int64_t read = FirstRead(position);
  // Local copies: the sums written through out could otherwise be the gains.
  float left = gainLeft, right = gainRight;
  for (; frames > 0; --frames, out += 2, read += stride) {
    AddFrame(out, double(InterpolateScaled(data, read)) * FractionScale, TwoDoubles{left, right});
    left += stepLeft;
    right += stepRight;
  }
  gainLeft = left;
  gainRight = right;
  return PositionAfter(read - stride, step);
}

}  // namespace

const MixerLoops PlainMixerLoops = {"plain", MixSteadyPlain, MixRampedPlain};
