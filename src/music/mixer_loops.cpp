// The plain form of the mixer's inner loops, one frame per pass, which every build has
// (the reference the wider forms are measured and tested against), and the choice of
// the form that MixVoices uses.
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

const MixerLoops* chosenLoops = nullptr;  // null until first use: the widest

// The forms a processor runs beyond SSE2, asked of it at run time on the Linux build
// only (the Windows build must run on any SSE2 processor and stays small).
bool ProcessorHasAvx2() {
#if defined(__x86_64__) && defined(__linux__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

bool ProcessorHasAvx512() {
#if defined(__x86_64__) && defined(__linux__)
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512bw");
#else
  return false;
#endif
}

}  // namespace

const MixerLoops PlainMixerLoops = {"plain", MixSteadyPlain, MixRampedPlain};

int32_t ListMixerLoops(const MixerLoops** loops, int32_t capacity) {
  const MixerLoops* available[4];
  int32_t count = 0;
  if (ProcessorHasAvx512()) available[count++] = &Avx512MixerLoops;
  if (ProcessorHasAvx2()) available[count++] = &Avx2MixerLoops;
#if defined(__SSE2__)
  available[count++] = &Sse2MixerLoops;
#endif
  available[count++] = &PlainMixerLoops;
  if (count > capacity) count = capacity > 0 ? capacity : 0;
  for (int32_t i = 0; i < count; ++i) loops[i] = available[i];
  return count;
}

void UseMixerLoops(const MixerLoops* loops) { chosenLoops = loops; }

const MixerLoops& CurrentMixerLoops() {
  if (chosenLoops == nullptr) ListMixerLoops(&chosenLoops, 1);
  return *chosenLoops;
}
