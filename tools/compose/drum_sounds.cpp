// Drum samples. The bodies are short; where a sound rings on, its tail is a loop
// (one cycle of the settled tone, or a stretch of noise) and the instrument's volume
// envelope shapes the decay, which keeps the file small.
#include <cmath>

#include "compose/sounds.h"
#include "compose/synth.h"

namespace {

// A drum from a sine that glides down onto the frequency of a loop of loopFrames
// frames, with a click of noise on top; the loop is exactly one settled cycle.
XmSample MakeGlideDrum(const char* name, double rate, double from, uint32_t loopFrames, double glide,
                       double drive, double clickLevel, uint32_t seed) {
  const double settled = rate / loopFrames;
  const size_t attack = size_t(std::ceil(glide * rate / loopFrames)) * loopFrames;
  // Past the glide the tone repeats every loopFrames frames, so the loop has no seam.
  Signal tone = GlidingSine(from, settled, glide, attack + loopFrames, rate);
  Saturate(tone, drive);
  Rng rng{seed};
  Signal click = MakeNoise(rng, size_t(0.004 * rate));
  LowPass(click, 3000, rate);
  Decay(click, 0.0012, rate);
  Mix(tone, click, clickLevel);
  Normalise(tone, 0.98);
  XmSample sample = MakeSample(name, tone, false);
  SetLoop(sample, 1, uint32_t(attack), loopFrames);
  TuneSample(sample, rate);
  return sample;
}

// Noise band-limited between low and high Hz.
Signal FilteredNoise(uint32_t seed, size_t frames, double low, double high, double rate) {
  Rng rng{seed};
  Signal noise = MakeNoise(rng, frames);
  HighPass(noise, low, rate);
  HighPass(noise, low, rate);
  LowPass(noise, high, rate);
  return noise;
}

// Soft-clips noise so it carries more energy for the same peak, then filters away the
// low rumble the clipping adds.
void Densify(Signal& noise, double drive, double low, double rate) {
  Normalise(noise, 1.0);
  Saturate(noise, drive);
  HighPass(noise, low, rate);
}

}  // namespace

XmSample MakeKickSample() {
  // Settles on 55.1 Hz, the key's low A.
  XmSample kick = MakeGlideDrum("kick", 11025, 190, 200, 0.065, 1.6, 0.35, 0x6B1C4u);
  kick.volume = 64;
  return kick;
}

XmSample MakeTomSample() {
  XmSample tom = MakeGlideDrum("tom", 11025, 230, 100, 0.05, 1.3, 0.2, 0x70A1u);
  tom.volume = 56;
  return tom;
}

XmSample MakeSnareSample() {
  constexpr double rate = 16726;
  const size_t attack = size_t(0.045 * rate);
  const size_t loop = 720;
  Signal body = GlidingSine(240, 180, 0.02, attack, rate);
  Decay(body, 0.02, rate);
  FadeOut(body, attack - size_t(0.012 * rate), attack);
  Signal snare = FilteredNoise(0x5A4Eu, attack + loop, 900, 6500, rate);
  Normalise(snare, 0.7);
  Mix(snare, body, 0.9);
  Normalise(snare, 1.0);
  Saturate(snare, 2.0);  // a denser crack for the same peak
  Normalise(snare, 0.98);
  XmSample sample = MakeSample("snare", snare, false);
  // Ping-pong over noise: no seam where it turns.
  SetLoop(sample, 2, uint32_t(attack), uint32_t(loop));
  TuneSample(sample, rate);
  sample.volume = 64;
  return sample;
}

XmSample MakeClosedHatSample() {
  // Short enough to need no loop: it simply ends.
  constexpr double rate = 22050;
  Signal hat = FilteredNoise(0xC105Eu, size_t(0.032 * rate), 7000, 14000, rate);
  Densify(hat, 2.5, 5000, rate);
  Decay(hat, 0.009, rate);
  Normalise(hat, 0.95);
  XmSample sample = MakeSample("closed hat", hat, false);
  TuneSample(sample, rate);
  sample.volume = 48;
  sample.panning = 150;
  return sample;
}

XmSample MakeOpenHatSample() {
  constexpr double rate = 22050;
  const size_t attack = size_t(0.02 * rate);
  Signal hat = FilteredNoise(0x0BE4u, attack + 640, 5500, 13000, rate);
  Densify(hat, 4.0, 4000, rate);
  Normalise(hat, 0.95);
  XmSample sample = MakeSample("open hat", hat, false);
  SetLoop(sample, 1, uint32_t(attack), 640);
  TuneSample(sample, rate);
  sample.volume = 64;
  sample.panning = 150;
  return sample;
}

XmSample MakeCrashSample() {
  constexpr double rate = 22050;
  const size_t attack = size_t(0.025 * rate);
  Signal crash = FilteredNoise(0xC4A5u, attack + 1100, 2500, 11000, rate);
  Rng rng{0xC4A6u};
  Signal hit = MakeNoise(rng, attack);
  HighPass(hit, 1200, rate);
  Decay(hit, 0.008, rate);
  Mix(crash, hit, 1.2);
  Normalise(crash, 0.95);
  XmSample sample = MakeSample("crash", crash, false);
  SetLoop(sample, 1, uint32_t(attack), 1100);
  TuneSample(sample, rate);
  sample.volume = 48;
  sample.panning = 110;
  return sample;
}
