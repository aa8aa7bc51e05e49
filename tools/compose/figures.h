// Figures of a rendered pass of a song, 16-bit stereo at 44100 Hz: peak and RMS
// level, clipped samples, the longest near-silence, and onsets (rises of the 10 ms
// loudness) near given times. Shared by the song's render test and quillmere-song-figures.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace figures {

constexpr int Rate = 44100;
constexpr int WindowFrames = Rate / 100;  // 10 ms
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
    const double seconds = double(run * WindowFrames) / Rate;
    if (seconds > f.longestSilence) {
      f.longestSilence = seconds;
      f.longestSilenceAt = double(w - (run - 1) * WindowFrames) / Rate;
    }
  }
  return f;
}

// The largest rise, in dB, of the loudness of the 10 ms after a point over the 10 ms
// before it, for points within 'tolerance' frames of 'at', in steps of 1 ms.
inline double LargestRise(const std::vector<int16_t>& pcm, long at, long tolerance) {
  double best = -200;
  const double floor = 1e-4;  // about -80 dBFS: rises out of near silence stay finite
  for (long t = at - tolerance; t <= at + tolerance; t += Rate / 1000) {
    const double before = WindowRms(pcm, t - WindowFrames, WindowFrames);
    const double after = WindowRms(pcm, t, WindowFrames);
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
constexpr long OnsetTolerance = Rate * 30 / 1000;

// A named row that shows no onset.
struct MissedBeat {
  const char* what;
  int order, row;
  double rise;
};

// Every named row of the song checked for an onset; rowFrames is the length of a row
// (orders are 64 rows, played from order 0 without jumps).
inline std::vector<MissedBeat> MissedBeats(const std::vector<int16_t>& pcm, double rowFrames,
                                           double* smallestRise = nullptr) {
  std::vector<MissedBeat> missed;
  double smallest = 200;
  for (const BeatRows& beats : ShowBeatRows())
    for (int order = beats.firstOrder; order <= beats.lastOrder; ++order)
      for (int row : beats.rows) {
        const long at = std::lround((order * 64 + row) * rowFrames);
        const double rise = LargestRise(pcm, at, OnsetTolerance);
        smallest = std::min(smallest, rise);
        if (rise < OnsetRiseDb) missed.push_back({beats.what, order, row, rise});
      }
  if (smallestRise) *smallestRise = smallest;
  return missed;
}

}  // namespace figures
