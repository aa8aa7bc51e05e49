// How alike two renderings' pitches are: the frequency of the mono mix in each 20 ms window,
// from its upward zero crossings placed between samples. That is exact enough for the steady
// tones of one voice that the behaviour songs play (a tick at 125 BPM is one window), where
// a spectrum would blur a tick's pitch into its neighbours'. The first frames of a window are
// left out: there a note starts while the one before it fades, by each player's own ramp.
#include <cmath>

#include "compare.h"

namespace {

constexpr size_t PitchWindow = DefaultOutputRate / 50;
constexpr size_t SettleFrames = 256;
constexpr double QuietLevel = 64;  // a window quieter than this at its peak has no pitch

// Hz, or 0 when the window holds fewer than two whole cycles after settling, or is quiet.
double WindowFrequency(const Pcm& pcm, size_t start) {
  double first = -1, last = -1, peak = 0;
  int cycles = -1;
  const size_t from = start + SettleFrames;
  double previous = (double(pcm.samples[2 * from]) + pcm.samples[2 * from + 1]) / 2;
  for (size_t i = from + 1; i < start + PitchWindow; ++i) {
    const double value = (double(pcm.samples[2 * i]) + pcm.samples[2 * i + 1]) / 2;
    peak = std::fmax(peak, std::fabs(value));
    if (previous < 0 && value >= 0) {
      last = double(i - 1) + previous / (previous - value);
      if (first < 0) first = last;
      ++cycles;
    }
    previous = value;
  }
  if (peak < QuietLevel || cycles < 2) return 0;
  return cycles * double(DefaultOutputRate) / (last - first);
}

}  // namespace

PitchAgreement ComparePitches(const Pcm& a, const Pcm& b, double tolerance) {
  PitchAgreement agreement;
  const size_t frames = a.Frames() < b.Frames() ? a.Frames() : b.Frames();
  for (size_t start = 0; start + PitchWindow <= frames; start += PitchWindow) {
    const double x = WindowFrequency(a, start), y = WindowFrequency(b, start);
    if (x == 0 && y == 0) continue;
    ++agreement.windows;
    if (x > 0 && y > 0 && std::fabs(x / y - 1) <= tolerance) ++agreement.agreeing;
  }
  return agreement;
}
