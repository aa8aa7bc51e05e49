// The mixer's inner loops: one stretch of one voice, read by linear interpolation and
// added into the float mix buffer with constant or with stepping gains. Each loop comes
// in the instruction sets a build can use (plain C++ everywhere, SSE2 on every x86
// build, AVX2 and AVX-512 chosen at run time on x86-64 Linux); every form adds exactly
// the same floats, which the mixer tests check form by form.
#pragma once

#include <cstdint>

// Adds frames stereo frames of data, read from position (32.32) onwards by step (negative
// backward), times the constant gains into out. Returns the position after the stretch.
// Each frame interpolates the one at its position and the next; a form may load up to
// seven frames past the highest one read, which the guard frames after a sample cover.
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

// The forms MixVoices may use on this build and processor, widest first, at most
// capacity of them; returns how many. The plain form is among them only on a build
// without SSE2 (it runs everywhere, but SSE2 builds are better off without its code).
// A player uses the first unless told otherwise.
int32_t ListMixerLoops(const MixerLoops** loops, int32_t capacity);

// The first of those listed: what a new player mixes with.
const MixerLoops* WidestMixerLoops();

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

// The read position frames frames after read, by the same wrapping additions as frame by
// frame.
inline int64_t ReadAfter(int64_t read, int64_t stride, int32_t frames) {
  return int64_t(uint64_t(read) + uint64_t(stride) * uint32_t(frames));
}

// Mixes frames one by one from read on, each gain growing by its step after every frame
// (constant gains have steps of zero, and adding zero leaves a gain as it is); leaves the
// gains reached in left and right and returns the read position after the last frame.
[[gnu::noinline]] inline int64_t MixOneByOne(float* out, int32_t frames, const int16_t* data, int64_t read,
                                             int64_t stride, float& left, float& right, float stepLeft,
                                             float stepRight) {
  float gainLeft = left, gainRight = right;
  for (; frames > 0; --frames, out += 2, read = ReadAfter(read, stride, 1)) {
    AddFrame(out, Interpolate(data, read), gainLeft, gainRight);
    gainLeft += stepLeft;
    gainRight += stepRight;
  }
  left = gainLeft;
  right = gainRight;
  return read;
}

// One stretch in a wide form: passes(out, frames, data, read, stride, left, right,
// stepLeft, stepRight) mixes the whole passes that fit from read on, returns how many
// frames they took, moves read past them and leaves the gains reached; the frames left
// over go one by one.
template <class Passes>
inline int64_t MixStretch(Passes passes, float* out, int32_t frames, const int16_t* data, int64_t position,
                          int64_t step, float& left, float& right, float stepLeft, float stepRight) {
  if (frames <= 0) return position;
  const int64_t stride = EvenStride(step);
  int64_t read = FirstRead(position);
  const int32_t done = passes(out, frames, data, read, stride, left, right, stepLeft, stepRight);
  read = MixOneByOne(out + 2 * done, frames - done, data, read, stride, left, right, stepLeft, stepRight);
  // The last frame read one stride back.
  return PositionAfter(ReadAfter(read, -stride, 1), step);
}

}  // namespace mixer_frame

// The forms defined for this build; ListMixerLoops offers those the processor runs.
extern const MixerLoops PlainMixerLoops;  // every build: one frame per pass, the former loop
extern const MixerLoops Sse2MixerLoops;   // x86 builds
extern const MixerLoops Avx2MixerLoops;   // x86-64 Linux builds, on processors with AVX2
extern const MixerLoops Avx512MixerLoops; // x86-64 Linux builds, with AVX-512 F, VL and BW
