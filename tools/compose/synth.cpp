// Sound synthesis for the composer. Everything here is plain arithmetic on doubles,
// seeded explicitly, so the same build writes the same samples every time.
#include "compose/synth.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Pi = 3.14159265358979323846;
}

double NextBipolar(Rng& rng) {
  // A state of 0 maps to itself through all three shifts, so the seed must be nonzero; from 0 each
  // call would return -1.
  uint32_t x = rng.state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  rng.state = x;
  // Dividing by 2^31 maps the 32-bit state onto 0..2 before the shift down: 0x80000000 gives 0,
  // and the largest state gives just under 1.
  return double(x) / 2147483648.0 - 1.0;
}

Signal MakeNoise(Rng& rng, size_t frames) {
  Signal noise(frames);
  for (double& v : noise) v = NextBipolar(rng);
  return noise;
}

void LowPass(Signal& signal, double cutoff, double rate) {
  // The share of the gap to the input that the state closes per frame. A cutoff of 1000 Hz at a
  // rate of 44100 gives 1 - exp(-0.1425), about 0.133.
  const double a = 1.0 - std::exp(-2.0 * Pi * cutoff / rate);
  double state = 0;
  for (double& v : signal) {
    state += a * (v - state);
    v = state;
  }
}

void HighPass(Signal& signal, double cutoff, double rate) {
  const double a = 1.0 - std::exp(-2.0 * Pi * cutoff / rate);
  double low = 0;
  for (double& v : signal) {
    low += a * (v - low);
    // What the low-pass has followed is taken away, so slow movement and any constant offset fade
    // from the signal.
    v -= low;
  }
}

void Decay(Signal& signal, double tau, double rate) {
  for (size_t i = 0; i < signal.size(); ++i) signal[i] *= std::exp(-double(i) / (tau * rate));
}

void FadeOut(Signal& signal, size_t from, size_t to) {
  // With from 100 and to 200, frame 150 is halved. The test against to comes before the division,
  // so from equal to to cuts to silence instead of dividing by zero.
  for (size_t i = from; i < signal.size(); ++i)
    signal[i] *= i >= to ? 0.0 : 1.0 - double(i - from) / double(to - from);
}

void Saturate(Signal& signal, double drive) {
  // The result stays within 1/drive, so a higher drive also lowers the peak: 1.0 at drive 2
  // becomes about 0.48. A drive of 0 would divide by zero.
  for (double& v : signal) v = std::tanh(v * drive) / drive;
}

void Scale(Signal& signal, double gain) {
  for (double& v : signal) v *= gain;
}

void Mix(Signal& into, const Signal& add, double gain) {
  // The target grows with silence to hold a longer addition and never shrinks; a shorter one
  // leaves the target's tail as it was.
  if (into.size() < add.size()) into.resize(add.size());
  for (size_t i = 0; i < add.size(); ++i) into[i] += add[i] * gain;
}

double Peak(const Signal& signal) {
  double peak = 0;
  for (double v : signal) peak = std::max(peak, std::fabs(v));
  return peak;
}

void Normalise(Signal& signal, double peak) {
  const double current = Peak(signal);
  // A silent or empty signal has no peak to divide by and stays as it is.
  if (current > 0) Scale(signal, peak / current);
}

Signal GlidingSine(double from, double to, double glide, size_t frames, double rate) {
  Signal tone(frames);
  double phase = 0;
  for (size_t i = 0; i < frames; ++i) {
    tone[i] = std::sin(phase);
    const double t = double(i) / rate;
    // Halfway through the glide left is 0.5 and its cube 0.125, so a glide from 200 to 50 Hz is
    // already at 68.75 Hz. A glide of 0 never reaches the division.
    const double left = t < glide ? 1.0 - t / glide : 0.0;
    const double frequency = to + (from - to) * left * left * left;
    // The phase is summed frame by frame, so a changing frequency bends the wave without a jump;
    // the wrap keeps the angle small and sin precise on long tones.
    phase = std::fmod(phase + 2.0 * Pi * frequency / rate, 2.0 * Pi);
  }
  return tone;
}

Signal SumHarmonics(int cycleFrames, size_t frames, int maxHarmonic, const HarmonicShape& shape,
                    bool cosine) {
  Signal tone(frames);
  for (size_t i = 0; i < frames; ++i) {
    const double progress = frames > 1 ? double(i) / double(frames - 1) : 0.0;
    // Taking the frame within its cycle gives each cycle exactly the same angles, so no rounding
    // error builds up and settled cycles come out identical.
    const double angle = 2.0 * Pi * double(i % size_t(cycleFrames)) / cycleFrames;
    double sum = 0;
    for (int k = 1; k <= maxHarmonic; ++k) {
      const double a = shape(k, progress);
      if (a != 0) sum += a * (cosine ? std::cos(k * angle) : std::sin(k * angle));
    }
    tone[i] = sum;
  }
  return tone;
}

XmSample MakeSample(const char* name, const Signal& signal, bool sixteenBit) {
  XmSample sample;
  sample.name = name;
  sample.sixteenBit = sixteenBit;
  sample.frames.reserve(signal.size());
  const double full = sixteenBit ? 32767.0 : 127.0;
  for (double v : signal) {
    // Clamping comes first so that the product fits the frame type. In 8 bits, 1.0 gives 127,
    // stored as 32512, and -1.0 gives -127, so -128 is not used.
    const long q = std::lround(std::clamp(v, -1.0, 1.0) * full);
    // The writer keeps only the high byte of an 8-bit sample's frames.
    sample.frames.push_back(int16_t(sixteenBit ? q : q * 256));
  }
  return sample;
}

void SetLoop(XmSample& sample, uint8_t loopType, uint32_t start, uint32_t length) {
  sample.loopType = loopType;
  sample.loopStart = start;
  sample.loopLength = length;
}

void TuneSample(XmSample& sample, double rateAtC4) {
  // Distance from BaseRate in semitones: a sample meant for 16726 frames per second at C-4 is one
  // octave up, so 12.
  const double semitones = 12.0 * std::log2(rateAtC4 / BaseRate);
  const double whole = std::round(semitones);
  sample.relativeNote = int8_t(whole);
  // The rest lies within half a semitone, so in 128ths it is -64 to 64 and fits the byte: 12.25
  // semitones become note 12 and finetune 32. The whole part must fit int8_t by itself.
  sample.finetune = int8_t(std::lround((semitones - whole) * 128.0));
}
