// Sound synthesis for the composer: deterministic noise, glides and additive cycles,
// one-pole filters, and the turning of a signal into a tuned XM sample.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "common/xm_writer.h"

using Signal = std::vector<double>;

constexpr double MiddleC = 261.6255653;  // Hz; the pitch of note C-4
constexpr double BaseRate = 8363;        // Hz; the playback rate of note C-4 with no tuning

// xorshift32: the same numbers on every machine and every library version.
struct Rng {
  uint32_t state;
};
double NextBipolar(Rng& rng);  // uniform in [-1, 1)

Signal MakeNoise(Rng& rng, size_t frames);
// One-pole filters, run in place over the whole signal.
void LowPass(Signal& signal, double cutoff, double rate);
void HighPass(Signal& signal, double cutoff, double rate);
// Multiplies frame i by exp(-i / (tau * rate)).
void Decay(Signal& signal, double tau, double rate);
// Linear ramp of the gain from 1 at frame 'from' to 0 at frame 'to', and 0 after it.
void FadeOut(Signal& signal, size_t from, size_t to);
void Saturate(Signal& signal, double drive);  // tanh, gain kept at 1 for small values
void Scale(Signal& signal, double gain);
void Mix(Signal& into, const Signal& add, double gain);
double Peak(const Signal& signal);
void Normalise(Signal& signal, double peak);

// A sine gliding from 'from' Hz to 'to' Hz over 'glide' seconds with a cubic ease,
// then holding 'to'. Starts at phase 0.
Signal GlidingSine(double from, double to, double glide, size_t frames, double rate);

// Amplitude of harmonic k (1-based) at a point of the sound, 0 at the start, 1 at its end.
using HarmonicShape = std::function<double(int harmonic, double progress)>;
// A periodic tone of cycleFrames frames per cycle, 'frames' long, made of harmonics 1 to
// maxHarmonic. With cosine phases every cycle is symmetric about its start, so a
// ping-pong loop between cycle boundaries turns without a seam. Once the shape stops
// changing, any whole number of cycles loops seamlessly.
Signal SumHarmonics(int cycleFrames, size_t frames, int maxHarmonic, const HarmonicShape& shape, bool cosine);

// Rounds the signal (-1..1) into 8-bit or 16-bit frames, clipping at full scale.
XmSample MakeSample(const char* name, const Signal& signal, bool sixteenBit);
// loopType: 1 forward, 2 ping-pong; start and length in frames.
void SetLoop(XmSample& sample, uint8_t loopType, uint32_t start, uint32_t length);
// relativeNote and finetune so that note C-4 plays the sample at rateAtC4 frames per second.
void TuneSample(XmSample& sample, double rateAtC4);
