// The mixer's inner loops: one stretch of one voice, read by linear interpolation and
// added into the float mix buffer with constant or with stepping gains. Each loop comes
// in the instruction sets a build can use (plain C++ everywhere, SSE2 on every x86
// build); every form adds exactly the same floats, which the mixer tests check form by
// form.
#pragma once

#include <cstdint>

// Adds frames stereo frames of data, read from position (32.32) onwards by step (negative
// backward), times the constant gains into out. Returns the position after the stretch.
using SteadyLoop = int64_t (*)(float* out, int32_t frames, const int16_t* data, int64_t position, int64_t step,
                               float gainLeft, float gainRight);

// The same with gains that grow by their steps after every frame; leaves the gains
// reached in gainLeft and gainRight.
using RampedLoop = int64_t (*)(float* out, int32_t frames, const int16_t* data, int64_t position, int64_t step,
                               float& gainLeft, float& gainRight, float stepLeft, float stepRight);

struct MixerLoops {
  const char* name;
  SteadyLoop steady;
  RampedLoop ramped;
};

// The loops this build and processor can run, widest first and plain last, at most
// capacity of them; returns how many. MixVoices uses the first unless told otherwise.
int32_t ListMixerLoops(const MixerLoops** loops, int32_t capacity);

// Makes MixVoices use the given loops (one of those listed), or the widest when null.
// For tests and benchmarks; never while MixVoices runs.
void UseMixerLoops(const MixerLoops* loops);

// The loops MixVoices now uses.
const MixerLoops& CurrentMixerLoops();

// The per-frame rule that every form follows, for the frames a wide loop leaves over.
namespace mixer_frame {

// Each frame reads at the position with its lowest fraction bit cleared and then adds the
// step. So the positions read move by the step with its lowest bit clear, and after the
// last frame the position is the last one read plus the whole step.
inline int64_t EvenStride(int64_t step) { return step & ~int64_t(1); }

inline int64_t FirstRead(int64_t position) { return position & ~int64_t(1); }

inline int64_t PositionAfter(int64_t lastRead, int64_t step) { return lastRead + step; }

// The interpolation fraction of a read position: 31 bits, so exact in any form.
inline int32_t ReadFraction(int64_t read) { return int32_t(uint32_t(read) >> 1); }

// The linearly interpolated value at a read position. Every part is exact in double
// (16-bit frames, a 31-bit fraction scaled by a power of two, a 48-bit product), so any
// order of the same operations gives the same value.
inline double Interpolate(const int16_t* data, int64_t read) {
  const int16_t* frame = data + int32_t(read >> 32);
  const double base = frame[0];
  return base + double(ReadFraction(read)) * (1.0 / 2147483648.0) * double(frame[1] - frame[0]);
}

// Adds value times each gain to the frame's two float sums: each product is rounded once
// to double, added in double and stored rounded to float.
inline void AddFrame(float* out, double value, float gainLeft, float gainRight) {
  out[0] = float(double(out[0]) + value * double(gainLeft));
  out[1] = float(double(out[1]) + value * double(gainRight));
}

}  // namespace mixer_frame

// The forms defined for this build; ListMixerLoops offers those the processor runs.
extern const MixerLoops PlainMixerLoops;  // every build: one frame per pass, plain C++
extern const MixerLoops Sse2MixerLoops;   // x86 builds
