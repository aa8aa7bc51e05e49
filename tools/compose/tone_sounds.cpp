// Pitched samples, built cycle by cycle from harmonics. A bright attack of a few
// cycles darkens into a settled cycle that loops; the lead and the pad loop over
// cycles whose shape drifts, forth and back, for movement on held notes.
#include <cmath>

#include "compose/instruments.h"
#include "compose/sounds.h"
#include "compose/synth.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Progress through the attack: 0 at the first frame, 1 from the loop on.
double AttackProgress(double progress, int attackCycles, int totalCycles) {
  return std::fmin(1.0, progress * (totalCycles - 1.0 / CycleFrames) / attackCycles);
}

// Second-order roll-off above the cutoff harmonic.
double RollOff(int harmonic, double cutoff) {
  const double r = harmonic / cutoff;
  return 1.0 / std::sqrt(1.0 + r * r * r * r);
}

XmSample MakeTone(const char* name, int attackCycles, int loopCycles, int maxHarmonic,
                  const HarmonicShape& shape, bool cosine, bool sixteenBit, uint8_t loopType) {
  const int cycles = attackCycles + loopCycles;
  Signal tone = SumHarmonics(CycleFrames, size_t(cycles) * CycleFrames, maxHarmonic, shape, cosine);
  Normalise(tone, 0.97);
  XmSample sample = MakeSample(name, tone, sixteenBit);
  SetLoop(sample, loopType, uint32_t(attackCycles * CycleFrames), uint32_t(loopCycles * CycleFrames));
  TuneSample(sample, CycleFrames * MiddleC);
  return sample;
}

}  // namespace

XmSample MakeBassSample() {
  // A low-passed saw with a strong fundamental; the filter closes over eight cycles.
  constexpr int attack = 8, loop = 1;
  XmSample bass = MakeTone(
      "bass", attack, loop, 28,
      [](int k, double p) {
        const double t = AttackProgress(p, attack, attack + loop);
        const double cutoff = 4.0 + 12.0 * std::exp(-4.0 * t) - 12.0 * std::exp(-4.0);
        return (k == 1 ? 1.5 : 1.0) / k * RollOff(k, cutoff);
      },
      false, true, 1);
  bass.volume = 56;
  return bass;
}

XmSample MakeArpSample() {
  // Mostly odd harmonics: a hollow square that softens after its attack.
  constexpr int attack = 6, loop = 1;
  XmSample arp = MakeTone(
      "arp", attack, loop, 18,
      [](int k, double p) {
        const double t = AttackProgress(p, attack, attack + loop);
        const double cutoff = 5.0 + 11.0 * (1.0 - t);
        return (k % 2 ? 1.0 : 0.25) / k * RollOff(k, cutoff);
      },
      false, false, 1);
  arp.volume = 40;
  arp.panning = 170;
  return arp;
}

XmSample MakeLeadSample() {
  // Pulse whose width narrows from square to thin across the loop; played ping-pong,
  // the width sweeps back and forth while a note is held.
  constexpr int cycles = 8;
  XmSample lead = MakeTone(
      "lead", 0, cycles, 11,
      [](int k, double p) {
        const double width = 0.5 - 0.3 * p;
        const double taper = k > 7 ? 0.6 : 1.0;
        return taper * 2.0 / (Pi * k) * std::sin(Pi * k * width);
      },
      true, false, 2);
  lead.volume = 48;
  lead.panning = 112;
  return lead;
}

XmSample MakeBellSample() {
  // Integer partials that die away fastest from the top, leaving a near sine.
  constexpr int attack = 12, loop = 1;
  XmSample bell = MakeTone(
      "bell", attack, loop, 9,
      [](int k, double p) {
        const double t = AttackProgress(p, attack, attack + loop);
        switch (k) {
          case 1: return 1.0;
          case 2: return 0.12 + 0.3 * std::exp(-3.0 * t);
          case 3: return 0.45 * std::exp(-5.0 * t);
          case 4: return 0.3 * std::exp(-7.0 * t);
          case 6: return 0.25 * std::exp(-10.0 * t);
          case 9: return 0.18 * std::exp(-14.0 * t);
          default: return 0.0;
        }
      },
      false, false, 1);
  bell.volume = 44;
  bell.panning = 96;
  return bell;
}

XmSample MakePadSample() {
  // A warm tone whose upper harmonics swell and recede over four cycles.
  constexpr int cycles = 4;
  XmSample pad = MakeTone(
      "pad", 0, cycles, 7,
      [](int k, double p) {
        const double bloom = 0.5 - 0.5 * std::cos(Pi * p);
        switch (k) {
          case 1: return 1.0;
          case 2: return 0.35;
          case 3: return 0.12 + 0.18 * bloom;
          case 4: return 0.08;
          case 5: return 0.03 + 0.09 * bloom;
          case 7: return 0.04 * bloom;
          default: return 0.0;
        }
      },
      true, true, 2);
  pad.volume = 48;
  return pad;
}
