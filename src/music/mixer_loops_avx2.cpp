// The mixer's inner loops for AVX2, eight frames per pass in two halves of four. The
// read positions step together in 64-bit lanes. At a step of at most two frames the four
// frames of a half and the ones after them lie within eight: one 16-byte load per half
// brings them and one byte shuffle picks each frame with the next; faster voices load
// frame by frame. Built into x86-64 Linux programs only and chosen at run time. FMA is
// never enabled, so every product is rounded before its sum, as in the other forms.
#include "music/mixer_loops.h"

#if defined(__x86_64__) && defined(__linux__)

#include <immintrin.h>

#include <cstring>

#define MIXER_AVX2 gnu::target("avx2")

using namespace mixer_frame;

namespace {

constexpr int64_t WindowStride = int64_t(2) << 32;  // the fastest step the window covers

// The read positions of one pass: frames 0, 2, 4, 6 in one register and 1, 3, 5, 7 in
// the other. Taking their halves across both gives the frames of each 128-bit half in
// the order 0, 2, 1, 3, whose values unpack in place into the stereo pairs of frames 0
// and 1 and of 2 and 3.
struct Positions {
  __m256i even, odd;
};

[[MIXER_AVX2]] inline Positions FirstPositions(int64_t read, int64_t stride) {
  const uint64_t r = uint64_t(read), s = uint64_t(stride);
  return {_mm256_setr_epi64x(int64_t(r), int64_t(r + 2 * s), int64_t(r + 4 * s), int64_t(r + 6 * s)),
          _mm256_setr_epi64x(int64_t(r + s), int64_t(r + 3 * s), int64_t(r + 5 * s), int64_t(r + 7 * s))};
}

// Frame indices (high halves) and 31-bit fractions, in the order 0, 2, 1, 3 | 4, 6, 5, 7.
struct Split {
  __m256i indices;
  __m256i fractions;
};

[[MIXER_AVX2]] inline Split SplitPositions(const Positions& p) {
  const __m256 even = _mm256_castsi256_ps(p.even), odd = _mm256_castsi256_ps(p.odd);
  return {_mm256_castps_si256(_mm256_shuffle_ps(even, odd, _MM_SHUFFLE(3, 1, 3, 1))),
          _mm256_srli_epi32(_mm256_castps_si256(_mm256_shuffle_ps(even, odd, _MM_SHUFFLE(2, 0, 2, 0))), 1)};
}

inline int32_t LoadFramePair(const int16_t* data, int32_t index) {
  int32_t pair;
  std::memcpy(&pair, data + index, sizeof pair);
  return pair;
}

// Each frame with the next as one 32-bit word (frame in the low half). lowestA and
// lowestB are the lowest frame index of each half, where its eight frames are loaded;
// lowestLane says which lane of a half holds that index (0 moving forward, 3 backward).
template <int LowestLane>
[[MIXER_AVX2]] inline __m256i PairsFromWindows(const int16_t* data, __m256i indices, int32_t lowestA,
                                               int32_t lowestB) {
  const __m256i windows = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(data + lowestB),
                                              reinterpret_cast<const __m128i*>(data + lowestA));
  const __m256i at = _mm256_sub_epi32(indices, _mm256_shuffle_epi32(indices, LowestLane * 0x55));
  // Bytes 2 * at .. 2 * at + 3 of its half for each lane.
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 0, 0, 0, 0, 4, 4, 4, 4,
                                          8, 8, 8, 8, 12, 12, 12, 12);
  const __m256i bytes = _mm256_setr_epi8(0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1,
                                         2, 3, 0, 1, 2, 3);
  const __m256i picks = _mm256_add_epi8(_mm256_shuffle_epi8(_mm256_add_epi32(at, at), spread), bytes);
  return _mm256_shuffle_epi8(windows, picks);
}

[[MIXER_AVX2]] inline __m256i PairsOneByOne(const int16_t* data, __m256i indices) {
  alignas(32) int32_t at[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), indices);
  return _mm256_setr_epi32(LoadFramePair(data, at[0]), LoadFramePair(data, at[1]), LoadFramePair(data, at[2]),
                           LoadFramePair(data, at[3]), LoadFramePair(data, at[4]), LoadFramePair(data, at[5]),
                           LoadFramePair(data, at[6]), LoadFramePair(data, at[7]));
}

// frame + fraction * 2^-31 * (next - frame) for four frames, each step exact in double.
[[MIXER_AVX2]] inline __m256d InterpolateFour(__m128i base, __m128i diff, __m128i fractions) {
  const __m256d scaled = _mm256_mul_pd(_mm256_cvtepi32_pd(fractions), _mm256_set1_pd(1.0 / 2147483648.0));
  return _mm256_add_pd(_mm256_cvtepi32_pd(base), _mm256_mul_pd(scaled, _mm256_cvtepi32_pd(diff)));
}

// Adds two frames' values (each twice, left and right) times their gains to out.
[[MIXER_AVX2]] inline void AddTwoFrames(float* out, __m256d values, __m256d gains) {
  const __m256d sums = _mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(out)), _mm256_mul_pd(values, gains));
  _mm_storeu_ps(out, _mm256_cvtpd_ps(sums));
}

// Constant gains: the same (left, right) for every frame.
struct SteadyGains {
  __m256d pair;
  [[MIXER_AVX2]] SteadyGains(float left, float right, float, float)
      : pair(_mm256_setr_pd(left, right, left, right)) {}
  [[MIXER_AVX2]] void Next(__m256d gains[4]) const { gains[0] = gains[1] = gains[2] = gains[3] = pair; }
  void Reached(float&, float&) const {}
};

// Gains that grow by their steps after every frame, in float, as frame by frame.
struct RampedGains {
  __m128 gains;  // (left, right) of the next frame
  __m128 steps;
  [[MIXER_AVX2]] RampedGains(float left, float right, float stepLeft, float stepRight)
      : gains(_mm_setr_ps(left, right, 0, 0)), steps(_mm_setr_ps(stepLeft, stepRight, 0, 0)) {}
  [[MIXER_AVX2]] void Next(__m256d pairs[4]) {
    for (int i = 0; i < 4; ++i) {
      const __m128 second = _mm_add_ps(gains, steps);
      pairs[i] = _mm256_cvtps_pd(_mm_movelh_ps(gains, second));
      gains = _mm_add_ps(second, steps);
    }
  }
  [[MIXER_AVX2]] void Reached(float& left, float& right) const {
    left = _mm_cvtss_f32(gains);
    right = _mm_cvtss_f32(_mm_shuffle_ps(gains, gains, 1));
  }
};

// Mixes whole passes of eight frames from read onwards; returns the frames done.
// Window: 0 loads frame by frame, 1 by windows moving forward, -1 backward.
template <int Window, class Gains>
[[MIXER_AVX2]] inline int32_t MixPasses(float* out, int32_t frames, const int16_t* data, int64_t read,
                                        int64_t stride, Gains& gains) {
  Positions positions = FirstPositions(read, stride);
  const uint64_t passStride = uint64_t(stride) * 8;
  const __m256i advance = _mm256_set1_epi64x(int64_t(passStride));
  // The lowest read position of each half.
  uint64_t lowestA = uint64_t(ReadAfter(read, stride, Window < 0 ? 3 : 0));
  uint64_t lowestB = uint64_t(ReadAfter(read, stride, Window < 0 ? 7 : 4));
  int32_t done = 0;
  for (; frames - done >= 8; done += 8, out += 16) {
    const Split split = SplitPositions(positions);
    const __m256i pairs =
        Window == 0 ? PairsOneByOne(data, split.indices)
                    : PairsFromWindows<Window < 0 ? 3 : 0>(data, split.indices, int32_t(lowestA >> 32),
                                                           int32_t(lowestB >> 32));
    const __m256i base = _mm256_srai_epi32(_mm256_slli_epi32(pairs, 16), 16);
    const __m256i diff = _mm256_sub_epi32(_mm256_srai_epi32(pairs, 16), base);
    const __m256d valuesA = InterpolateFour(_mm256_castsi256_si128(base), _mm256_castsi256_si128(diff),
                                            _mm256_castsi256_si128(split.fractions));
    const __m256d valuesB = InterpolateFour(_mm256_extracti128_si256(base, 1), _mm256_extracti128_si256(diff, 1),
                                            _mm256_extracti128_si256(split.fractions, 1));
    __m256d pairGains[4];
    gains.Next(pairGains);
    AddTwoFrames(out, _mm256_unpacklo_pd(valuesA, valuesA), pairGains[0]);
    AddTwoFrames(out + 4, _mm256_unpackhi_pd(valuesA, valuesA), pairGains[1]);
    AddTwoFrames(out + 8, _mm256_unpacklo_pd(valuesB, valuesB), pairGains[2]);
    AddTwoFrames(out + 12, _mm256_unpackhi_pd(valuesB, valuesB), pairGains[3]);
    positions.even = _mm256_add_epi64(positions.even, advance);
    positions.odd = _mm256_add_epi64(positions.odd, advance);
    lowestA += passStride;
    lowestB += passStride;
  }
  return done;
}

template <class Gains>
[[MIXER_AVX2]] inline int32_t MixAllPasses(float* out, int32_t frames, const int16_t* data, int64_t read,
                                           int64_t stride, Gains& gains) {
  if (stride >= 0 && stride <= WindowStride) return MixPasses<1>(out, frames, data, read, stride, gains);
  if (stride < 0 && stride >= -WindowStride) return MixPasses<-1>(out, frames, data, read, stride, gains);
  return MixPasses<0>(out, frames, data, read, stride, gains);
}

// The whole passes of a stretch, for MixStretch.
template <class Gains>
struct Passes {
  [[MIXER_AVX2]] int32_t operator()(float* out, int32_t frames, const int16_t* data, int64_t& read, int64_t stride,
                                    float& left, float& right, float stepLeft, float stepRight) const {
    Gains gains(left, right, stepLeft, stepRight);
    const int32_t done = MixAllPasses(out, frames, data, read, stride, gains);
    gains.Reached(left, right);
    read = ReadAfter(read, stride, done);
    return done;
  }
};

int64_t MixSteadyAvx2(float* out, int32_t frames, const int16_t* data, int64_t position, int64_t step,
                      float gainLeft, float gainRight) {
  return MixStretch(Passes<SteadyGains>(), out, frames, data, position, step, gainLeft, gainRight, 0.0f, 0.0f);
}

int64_t MixRampedAvx2(float* out, int32_t frames, const int16_t* data, int64_t position, int64_t step,
                      float& gainLeft, float& gainRight, float stepLeft, float stepRight) {
  return MixStretch(Passes<RampedGains>(), out, frames, data, position, step, gainLeft, gainRight, stepLeft,
                    stepRight);
}

}  // namespace

const MixerLoops Avx2MixerLoops = {"avx2", MixSteadyAvx2, MixRampedAvx2};

#endif
