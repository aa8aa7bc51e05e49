// The mixer's inner loops for SSE2, which every x86 build has: two frames per pass.
// The positions step in 64-bit integers (two 32-bit halves on i686, where the index and
// the fraction are those halves), while the frames, the fraction and the interpolation
// go through the vector unit as 32-bit integers and doubles, so nothing needs a 64-bit
// multiply or a 64-bit conversion to double. The helpers are always inlined: the Windows
// build is optimised for size and would otherwise call them once per frame.
#include "music/mixer_loops.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstring>

#define MIXER_INLINE gnu::always_inline

using namespace mixer_frame;

namespace {

// The frame at the read position and the next one, as one 32-bit word (low half first).
[[MIXER_INLINE]] inline __m128i LoadFramePair(const int16_t* data, uint64_t read) {
  int32_t pair;
  std::memcpy(&pair, data + int32_t(read >> 32), sizeof pair);
  return _mm_cvtsi32_si128(pair);
}

[[MIXER_INLINE]] inline __m128i Fraction(uint64_t read) { return _mm_cvtsi32_si128(int32_t(uint32_t(read) >> 1)); }

// The interpolated values of two frames whose pairs and fractions are in the low two
// lanes: frame + fraction * 2^-31 * (next - frame), each step exact in double.
[[MIXER_INLINE]] inline __m128d InterpolateTwo(__m128i pairs, __m128i fractions) {
  const __m128i base = _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
  const __m128i diff = _mm_sub_epi32(_mm_srai_epi32(pairs, 16), base);
  const __m128d scaled = _mm_mul_pd(_mm_cvtepi32_pd(fractions), _mm_set1_pd(1.0 / 2147483648.0));
  return _mm_add_pd(_mm_cvtepi32_pd(base), _mm_mul_pd(scaled, _mm_cvtepi32_pd(diff)));
}

// Adds the two values times the gains (left, right for the first frame, then the second)
// to the two stereo frames at out.
[[MIXER_INLINE]] inline void AddTwoFrames(float* out, __m128d values, __m128d firstGains, __m128d secondGains) {
  const __m128 sums = _mm_loadu_ps(out);
  const __m128d first = _mm_add_pd(_mm_cvtps_pd(sums), _mm_mul_pd(_mm_unpacklo_pd(values, values), firstGains));
  const __m128d second =
      _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(sums, sums)), _mm_mul_pd(_mm_unpackhi_pd(values, values), secondGains));
  _mm_storeu_ps(out, _mm_movelh_ps(_mm_cvtpd_ps(first), _mm_cvtpd_ps(second)));
}

// The interpolated values of four frames whose pairs and fractions fill the lanes, as
// two vectors of two: frame + fraction * 2^-31 * (next - frame), each step exact.
[[MIXER_INLINE]] inline void InterpolateFour(__m128i pairs, __m128i fractions, __m128d& first, __m128d& second) {
  const __m128i base = _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
  const __m128i diff = _mm_sub_epi32(_mm_srai_epi32(pairs, 16), base);
  const __m128d scale = _mm_set1_pd(1.0 / 2147483648.0);
  first = _mm_add_pd(_mm_cvtepi32_pd(base), _mm_mul_pd(_mm_mul_pd(_mm_cvtepi32_pd(fractions), scale),
                                                         _mm_cvtepi32_pd(diff)));
  second = _mm_add_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(base, base)),
                      _mm_mul_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(fractions, fractions)), scale),
                                 _mm_cvtepi32_pd(_mm_unpackhi_epi64(diff, diff))));
}

[[MIXER_INLINE]] inline __m128i FourLanes(__m128i a, __m128i b, __m128i c, __m128i d) {
  return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
}

[[MIXER_INLINE]] inline __m128i LowHalf(uint64_t read) { return _mm_cvtsi32_si128(int32_t(uint32_t(read))); }

template <class Gains>
[[MIXER_INLINE]] inline void MixFourFrames(float* out, const int16_t* data, uint64_t read, uint64_t stride,
                                           Gains& gains) {
  const uint64_t r1 = read + stride, r2 = r1 + stride, r3 = r2 + stride;
  const __m128i pairs = FourLanes(LoadFramePair(data, read), LoadFramePair(data, r1), LoadFramePair(data, r2),
                                  LoadFramePair(data, r3));
  const __m128i fractions = _mm_srli_epi32(FourLanes(LowHalf(read), LowHalf(r1), LowHalf(r2), LowHalf(r3)), 1);
  __m128d first, second;
  InterpolateFour(pairs, fractions, first, second);
  const __m128d g0 = gains.Next(), g1 = gains.Next();
  AddTwoFrames(out, first, g0, g1);
  const __m128d g2 = gains.Next(), g3 = gains.Next();
  AddTwoFrames(out + 4, second, g2, g3);
}

// Interpolates the two frames at read and read + stride and adds them with the gains of
// each frame (left, right as doubles), which Gains hands out in order.
template <class Gains>
[[MIXER_INLINE]] inline void MixTwoFrames(float* out, const int16_t* data, uint64_t read, uint64_t stride,
                                          Gains& gains) {
  const uint64_t second = read + stride;
  const __m128d values = InterpolateTwo(_mm_unpacklo_epi32(LoadFramePair(data, read), LoadFramePair(data, second)),
                                        _mm_unpacklo_epi32(Fraction(read), Fraction(second)));
  const __m128d g0 = gains.Next(), g1 = gains.Next();
  AddTwoFrames(out, values, g0, g1);
}

struct SteadyGains {
  __m128d pair;
  [[MIXER_INLINE]] SteadyGains(float left, float right, float, float) : pair(_mm_setr_pd(left, right)) {}
  [[MIXER_INLINE]] __m128d Next() const { return pair; }
  void Reached(float&, float&) const {}
};

// Gains that grow by their steps after every frame, in float, as frame by frame.
struct RampedGains {
  __m128 gains;  // (left, right) of the next frame in the low lanes
  __m128 steps;
  [[MIXER_INLINE]] RampedGains(float left, float right, float stepLeft, float stepRight)
      : gains(_mm_setr_ps(left, right, 0, 0)), steps(_mm_setr_ps(stepLeft, stepRight, 0, 0)) {}
  [[MIXER_INLINE]] __m128d Next() {
    const __m128d pair = _mm_cvtps_pd(gains);
    gains = _mm_add_ps(gains, steps);
    return pair;
  }
  void Reached(float& left, float& right) const {
    float lanes[4];
    _mm_storeu_ps(lanes, gains);
    left = lanes[0];
    right = lanes[1];
  }
};

// The whole passes of a stretch, for MixStretch.
template <class Gains, int Frames>
struct Passes {
  int32_t operator()(float* out, int32_t frames, const int16_t* data, int64_t& first, int64_t stride, float& left,
                     float& right, float stepLeft, float stepRight) const {
    Gains gains(left, right, stepLeft, stepRight);
    int32_t done = 0;
    uint64_t read = uint64_t(first);
    for (; frames - done >= Frames; done += Frames, out += 2 * Frames, read += Frames * uint64_t(stride)) {
      if (Frames == 4) {
        MixFourFrames(out, data, read, uint64_t(stride), gains);
      } else {
        MixTwoFrames(out, data, read, uint64_t(stride), gains);
      }
    }
    gains.Reached(left, right);
    first = int64_t(read);
    return done;
  }
};

int64_t MixSteadySse2(float* out, int32_t frames, const int16_t* data, int64_t position, int64_t step,
                      float gainLeft, float gainRight) {
  return MixStretch(Passes<SteadyGains, 4>(), out, frames, data, position, step, gainLeft, gainRight, 0.0f, 0.0f);
}

int64_t MixRampedSse2(float* out, int32_t frames, const int16_t* data, int64_t position, int64_t step,
                      float& gainLeft, float& gainRight, float stepLeft, float stepRight) {
  return MixStretch(Passes<RampedGains, 2>(), out, frames, data, position, step, gainLeft, gainRight, stepLeft,
                    stepRight);
}

}  // namespace

const MixerLoops Sse2MixerLoops = {"sse2", MixSteadySse2, MixRampedSse2};

#endif
