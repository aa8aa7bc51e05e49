// Figures of a rendered pass of a song, 16-bit stereo at 44100 Hz: peak and RMS
// level, clipped samples, the longest near-silence, and onsets (rises of the 10 ms
// loudness) near given times. Header-only so the song's render test and
// quillmere-song-figures share it without a library between tools and tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "music/player.h"

namespace figures {

constexpr double Pi = 3.14159265358979323846;
constexpr int WindowFrames = DefaultOutputRate / 100;  // 10 ms
constexpr double SilenceDb = -60.0;       // a window this quiet counts as silence

inline double ToDb(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9)); }

// RMS of frames [from, from + count) of interleaved stereo, both sides, relative to full scale.
inline double WindowRms(const std::vector<int16_t>& pcm, long from, long count) {
  const long frames = long(pcm.size() / 2);
  const long to = std::clamp(from + count, 0L, frames);
  from = std::clamp(from, 0L, frames);
  if (to <= from) return 0.0;
  double sum = 0;
  for (long i = 2 * from; i < 2 * to; ++i) sum += double(pcm[size_t(i)]) * pcm[size_t(i)];
  return std::sqrt(sum / double(2 * (to - from))) / 32768.0;
}

struct PassFigures {
  double peakDb = -200;
  double rmsDb = -200;
  long clippedSamples = 0;      // samples at the 16-bit limits
  double longestSilence = 0;    // seconds of consecutive silent 10 ms windows
  double longestSilenceAt = 0;  // where that run starts, in seconds
};

// Silence is looked for from frame 'from' on (the first row may start quietly).
inline PassFigures MeasurePass(const std::vector<int16_t>& pcm, long from) {
  PassFigures f;
  double sum = 0;
  int peak = 0;
  for (int16_t s : pcm) {
    sum += double(s) * s;
    peak = std::max(peak, std::abs(int(s)));
    if (s == 32767 || s == -32768) ++f.clippedSamples;
  }
  if (!pcm.empty()) f.rmsDb = ToDb(std::sqrt(sum / double(pcm.size())) / 32768.0);
  f.peakDb = ToDb(peak / 32768.0);
  const long frames = long(pcm.size() / 2);
  long run = 0;
  for (long w = from; w + WindowFrames <= frames; w += WindowFrames) {
    run = ToDb(WindowRms(pcm, w, WindowFrames)) < SilenceDb ? run + 1 : 0;
    const double seconds = double(run * WindowFrames) / DefaultOutputRate;
    if (seconds > f.longestSilence) {
      f.longestSilence = seconds;
      f.longestSilenceAt = double(w - (run - 1) * WindowFrames) / DefaultOutputRate;
    }
  }
  return f;
}

// Loudness rather than plain level: the K-weighting of broadcast loudness meters (a
// high shelf of +4 dB above about 1.7 kHz and a high-pass near 38 Hz), so that a hat
// counts as much as the ear gives it next to a bass of the same energy.
struct Loudness {
  std::vector<double> prefix;  // prefix[i]: weighted power of frames 0..i-1, both sides
};

struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

inline Biquad HighShelf(double rate) {
  const double k = std::tan(Pi * 1681.974450955533 / rate), q = 0.7071752369554196;
  const double vh = std::pow(10.0, 3.999843853973347 / 20.0), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

inline Biquad LowCut(double rate) {
  const double k = std::tan(Pi * 38.13547087602444 / rate), q = 0.5003270373238773;
  const double a0 = 1.0 + k / q + k * k;
  return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

inline Loudness MeasureLoudness(const std::vector<int16_t>& pcm) {
  Loudness loudness;
  const size_t frames = pcm.size() / 2;
  loudness.prefix.assign(frames + 1, 0.0);
  Biquad shelf[2] = {HighShelf(DefaultOutputRate), HighShelf(DefaultOutputRate)}, cut[2] = {LowCut(DefaultOutputRate), LowCut(DefaultOutputRate)};
  for (size_t i = 0; i < frames; ++i) {
    double power = 0;
    for (int side = 0; side < 2; ++side) {
      const double y = cut[side].Run(shelf[side].Run(pcm[2 * i + size_t(side)] / 32768.0));
      power += y * y;
    }
    loudness.prefix[i + 1] = loudness.prefix[i] + power / 2;
  }
  return loudness;
}

// Weighted RMS of frames [from, from + count), 0 for frames outside the pass.
inline double WindowLoudness(const Loudness& loudness, long from, long count) {
  const long frames = long(loudness.prefix.size()) - 1;
  const long to = std::clamp(from + count, 0L, frames);
  from = std::clamp(from, 0L, frames);
  if (to <= from) return 0.0;
  return std::sqrt(std::max(0.0, loudness.prefix[size_t(to)] - loudness.prefix[size_t(from)]) /
                   double(count));
}

// The largest rise, in dB, of the loudness of the 10 ms after a point over the 10 ms
// before it, for points within 'tolerance' frames of 'at', in steps of 1 ms.
inline double LargestRise(const Loudness& loudness, long at, long tolerance) {
  double best = -200;
  const double floor = 1e-4;  // about -80 dB: rises out of near silence stay finite
  for (long t = at - tolerance; t <= at + tolerance; t += DefaultOutputRate / 1000) {
    const double before = WindowLoudness(loudness, t - WindowFrames, WindowFrames);
    const double after = WindowLoudness(loudness, t, WindowFrames);
    best = std::max(best, ToDb(after + floor) - ToDb(before + floor));
  }
  return best;
}

// Rows on which the show flashes, and so where the drums must be heard.
struct BeatRows {
  const char* what;
  int firstOrder, lastOrder;
  std::vector<int> rows;
};

inline std::vector<BeatRows> ShowBeatRows() {
  return {
      {"opening kick and hit", 0, 1, {0, 16, 32, 48, 60}},
      {"tunnel snare", 4, 7, {8, 24, 40, 56}},
      {"tunnel hats", 4, 7, {4, 12, 20, 28, 36, 44, 52, 60}},
      {"breakdown beat", 8, 15, {0, 16, 32, 48, 60}},
  };
}

constexpr double OnsetRiseDb = 3.0;  // what counts as an onset
constexpr long OnsetTolerance = DefaultOutputRate * 30 / 1000;

// The rise at one named row; rowFrames is the length of a row (orders are 64 rows,
// played from order 0 without jumps).
inline double RiseAtRow(const Loudness& loudness, double rowFrames, int order, int row) {
  return LargestRise(loudness, std::lround((order * 64 + row) * rowFrames), OnsetTolerance);
}

// A named row that shows no onset.
struct MissedBeat {
  const char* what;
  int order, row;
  double rise;
};

inline std::vector<MissedBeat> MissedBeats(const Loudness& loudness, double rowFrames) {
  std::vector<MissedBeat> missed;
  for (const BeatRows& beats : ShowBeatRows())
    for (int order = beats.firstOrder; order <= beats.lastOrder; ++order)
      for (int row : beats.rows) {
        const double rise = RiseAtRow(loudness, rowFrames, order, row);
        if (rise < OnsetRiseDb) missed.push_back({beats.what, order, row, rise});
      }
  return missed;
}

}  // namespace figures
