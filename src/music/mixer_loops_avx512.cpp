// The mixer's inner loops for AVX-512 (F, VL and BW), eight frames per pass. The eight
// read positions step together in 64-bit lanes. At a step of at most two frames the
// eight frames and the ones after them lie within sixteen: one load brings them and one
// word permutation picks each frame with the next; faster voices load frame by frame.
// A pass reads no further than seven frames past the highest frame its stretch reads.
// Built into x86-64 Linux programs only and chosen at run time. FMA is never enabled, so
// every product is rounded before its sum, as in the other forms.
#include "music/mixer_loops.h"

#if defined(__x86_64__) && defined(__linux__)

// GCC 12 warns of the unset vectors inside its own AVX-512 intrinsics.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstring>

#define MIXER_AVX512 gnu::target("avx512f,avx512vl,avx512bw")

using namespace mixer_frame;

namespace {

constexpr int64_t WindowStride = int64_t(2) << 32;  // the fastest step the window covers

// The read positions of one pass sit in the lane order 0, 4, 1, 5, 2, 6, 3, 7: then the
// values, unpacked in place, give the stereo pairs of frames 0 to 3 and of 4 to 7.
[[MIXER_AVX512]] inline __m512i FirstPositions(int64_t read, int64_t stride) {
  const uint64_t r = uint64_t(read), s = uint64_t(stride);
  return _mm512_setr_epi64(int64_t(r), int64_t(r + 4 * s), int64_t(r + s), int64_t(r + 5 * s), int64_t(r + 2 * s),
                           int64_t(r + 6 * s), int64_t(r + 3 * s), int64_t(r + 7 * s));
}

// The frame indices (high halves) of the eight positions.
[[MIXER_AVX512]] inline __m256i FrameIndices(__m512i positions) {
  return _mm512_cvtepi64_epi32(_mm512_srli_epi64(positions, 32));
}

// Each frame with the next as one 32-bit word (frame in the low half), the frames taken
// from sixteen loaded from lowest on. All sixteen are loaded where that stays within the
// seven frames after the highest one the stretch reads (top), which the guard frames
// after a sample cover; nearer a sample's end, only those up to highest + 1.
[[MIXER_AVX512]] inline __m256i PairsFromWindow(const int16_t* data, __m256i indices, int32_t lowest,
                                                int32_t highest, int32_t top) {
  const __m256i window =
      lowest + 8 <= top
          ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + lowest))
          : _mm256_maskz_loadu_epi16(__mmask16((1u << (highest + 2 - lowest)) - 1), data + lowest);
  const __m256i at = _mm256_sub_epi32(indices, _mm256_set1_epi32(lowest));
  const __m256i words = _mm256_or_si256(at, _mm256_slli_epi32(_mm256_add_epi32(at, _mm256_set1_epi32(1)), 16));
  return _mm256_permutexvar_epi16(words, window);
}

[[MIXER_AVX512]] inline __m256i PairsOneByOne(const int16_t* data, __m256i indices) {
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(data), indices, 2);
}

// frame + fraction * 2^-31 * (next - frame) for the eight frames. The fraction comes as
// 1 + fraction * 2^-31, its 31 bits put straight under the exponent of 1.0, and the value
// as (frame - diff) + that * diff: the product has 49 bits and the sum is the value
// itself, so both are exact, as in every form.
[[MIXER_AVX512]] inline __m512d InterpolateEight(__m256i pairs, __m512i positions) {
  const __m256i base = _mm256_srai_epi32(_mm256_slli_epi32(pairs, 16), 16);
  const __m256i diff = _mm256_sub_epi32(_mm256_srai_epi32(pairs, 16), base);
  const __m512i oneBits = _mm512_set1_epi64(0x3FF0000000000000);
  const __m512d onePlusFraction =
      _mm512_castsi512_pd(_mm512_or_si512(_mm512_srli_epi64(_mm512_slli_epi64(positions, 32), 12), oneBits));
  return _mm512_add_pd(_mm512_cvtepi32_pd(_mm256_sub_epi32(base, diff)),
                       _mm512_mul_pd(onePlusFraction, _mm512_cvtepi32_pd(diff)));
}

// Adds four frames' values (each twice, left and right) times their gains to out.
[[MIXER_AVX512]] inline void AddFourFrames(float* out, __m512d values, __m512d gains) {
  const __m512d sums = _mm512_add_pd(_mm512_cvtps_pd(_mm256_loadu_ps(out)), _mm512_mul_pd(values, gains));
  _mm256_storeu_ps(out, _mm512_cvtpd_ps(sums));
}

// Constant gains: the same (left, right) for every frame.
struct SteadyGains {
  __m512d pairs;
  [[MIXER_AVX512]] SteadyGains(float left, float right, float, float)
      : pairs(_mm512_setr_pd(left, right, left, right, left, right, left, right)) {}
  [[MIXER_AVX512]] void Next(__m512d& first, __m512d& second) const { first = second = pairs; }
  void Reached(float&, float&) const {}
};

// Gains that grow by their steps after every frame, in float, as frame by frame.
struct RampedGains {
  __m128 gains;  // (left, right) of the next frame
  __m128 steps;
  [[MIXER_AVX512]] RampedGains(float left, float right, float stepLeft, float stepRight)
      : gains(_mm_setr_ps(left, right, 0, 0)), steps(_mm_setr_ps(stepLeft, stepRight, 0, 0)) {}
  // The doubled gains of frames 0 to 3 and of 4 to 7.
  [[MIXER_AVX512]] inline __m256 FourFrames() {
    const __m128 g0 = gains, g1 = _mm_add_ps(g0, steps), g2 = _mm_add_ps(g1, steps), g3 = _mm_add_ps(g2, steps);
    gains = _mm_add_ps(g3, steps);
    return _mm256_set_m128(_mm_movelh_ps(g2, g3), _mm_movelh_ps(g0, g1));
  }
  [[MIXER_AVX512]] void Next(__m512d& first, __m512d& second) {
    first = _mm512_cvtps_pd(FourFrames());
    second = _mm512_cvtps_pd(FourFrames());
  }
  [[MIXER_AVX512]] void Reached(float& left, float& right) const {
    left = _mm_cvtss_f32(gains);
    right = _mm_cvtss_f32(_mm_shuffle_ps(gains, gains, 1));
  }
};

// Mixes whole passes of eight frames from read onwards; returns the frames done.
template <bool Window, class Gains>
[[MIXER_AVX512]] inline int32_t MixPasses(float* out, int32_t frames, const int16_t* data, int64_t read,
                                          int64_t stride, Gains& gains) {
  __m512i positions = FirstPositions(read, stride);
  const __m512i advance = _mm512_set1_epi64(int64_t(uint64_t(stride) * 8));
  // The first and last frame of a pass, whichever way the voice moves, and the highest
  // frame index the stretch reads.
  uint64_t first = uint64_t(read), last = uint64_t(ReadAfter(read, stride, 7));
  const int32_t top = int32_t((stride >= 0 ? ReadAfter(read, stride, frames - 1) : read) >> 32);
  const uint64_t passStride = uint64_t(stride) * 8;
  int32_t done = 0;
  for (; frames - done >= 8; done += 8, out += 16) {
    const __m256i indices = FrameIndices(positions);
    __m256i pairs;
    if (Window) {
      const int32_t a = int32_t(first >> 32), b = int32_t(last >> 32);
      pairs = stride >= 0 ? PairsFromWindow(data, indices, a, b, top) : PairsFromWindow(data, indices, b, a, top);
    } else {
      pairs = PairsOneByOne(data, indices);
    }
    const __m512d values = InterpolateEight(pairs, positions);
    __m512d gainsFirst, gainsSecond;
    gains.Next(gainsFirst, gainsSecond);
    AddFourFrames(out, _mm512_unpacklo_pd(values, values), gainsFirst);
    AddFourFrames(out + 8, _mm512_unpackhi_pd(values, values), gainsSecond);
    positions = _mm512_add_epi64(positions, advance);
    first += passStride;
    last += passStride;
  }
  return done;
}

template <class Gains>
[[MIXER_AVX512]] inline int32_t MixAllPasses(float* out, int32_t frames, const int16_t* data, int64_t read,
                                             int64_t stride, Gains& gains) {
  if (stride <= WindowStride && stride >= -WindowStride) {
    return MixPasses<true>(out, frames, data, read, stride, gains);
  }
  return MixPasses<false>(out, frames, data, read, stride, gains);
}

// The whole passes of a stretch, for MixStretch.
template <class Gains>
struct Passes {
  [[MIXER_AVX512]] int32_t operator()(float* out, int32_t frames, const int16_t* data, int64_t& read, int64_t stride,
                                      float& left, float& right, float stepLeft, float stepRight) const {
    Gains gains(left, right, stepLeft, stepRight);
    const int32_t done = MixAllPasses(out, frames, data, read, stride, gains);
    gains.Reached(left, right);
    read = ReadAfter(read, stride, done);
    return done;
  }
};

int64_t MixSteadyAvx512(float* out, int32_t frames, const int16_t* data, int64_t position, int64_t step,
                        float gainLeft, float gainRight) {
  return MixStretch(Passes<SteadyGains>(), out, frames, data, position, step, gainLeft, gainRight, 0.0f, 0.0f);
}

int64_t MixRampedAvx512(float* out, int32_t frames, const int16_t* data, int64_t position, int64_t step,
                        float& gainLeft, float& gainRight, float stepLeft, float stepRight) {
  return MixStretch(Passes<RampedGains>(), out, frames, data, position, step, gainLeft, gainRight, stepLeft,
                    stepRight);
}

}  // namespace

const MixerLoops Avx512MixerLoops = {"avx512", MixSteadyAvx512, MixRampedAvx512};

#endif
