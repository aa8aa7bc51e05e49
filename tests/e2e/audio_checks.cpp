// Sound checks: the captured stream lined up with a render of the song by its first audible
// sample, refined by the best correlation nearby, then compared in level and shape.
#include "e2e/audio_checks.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/sound_file.h"
#include "platform/audio_output.h"

namespace {

constexpr int rate = OutputRate;
constexpr int audibleThreshold = 64;  // a sample this far from zero is sound, not dither or silence
constexpr int refineFrames = 4096;    // how far either side of the onsets the best lag is sought
constexpr double minimumCorrelation = 0.9;
constexpr double minimumLevelRatio = 0.7, maximumLevelRatio = 1.4;

// Mono frames (left plus right) of 16-bit stereo.
using Frames = std::vector<int32_t>;

Frames ToMono(const std::vector<int16_t>& stereo) {
  Frames mono(stereo.size() / 2);
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = int32_t(stereo[2 * i]) + stereo[2 * i + 1];
  return mono;
}

// A sound file of 16-bit stereo at the output rate (raw, WAV or FLAC by its name) as mono frames.
bool ReadFrames(const char* path, Frames& frames, std::string* error) {
  std::vector<int16_t> stereo;
  if (!ReadSoundFile(path, SoundKindOf(path), &stereo, error)) return false;
  frames = ToMono(stereo);
  return true;
}

long Onset(const Frames& frames) {
  for (size_t i = 0; i < frames.size(); ++i)
    if (std::abs(frames[i]) > audibleThreshold) return long(i);
  return -1;
}

struct Comparison {
  double correlation, captureLevel, referenceLevel;
};

// Over count frames of the reference from start, against the capture lag frames later.
Comparison Compare(const Frames& capture, const Frames& reference, long start, long lag, long count) {
  double sumCR = 0, sumCC = 0, sumRR = 0;
  for (long i = start; i < start + count; ++i) {
    double c = capture[size_t(i + lag)], r = reference[size_t(i)];
    sumCR += c * r;
    sumCC += c * c;
    sumRR += r * r;
  }
  double correlation = sumCC > 0 && sumRR > 0 ? sumCR / std::sqrt(sumCC * sumRR) : 0;
  return {correlation, std::sqrt(sumCC / count) / 2, std::sqrt(sumRR / count) / 2};
}

}  // namespace

int CheckAudio(const char* capturePath, const char* referencePath, double seconds) {
  Frames capture, reference;
  std::string error;
  if (!ReadFrames(capturePath, capture, &error) || !ReadFrames(referencePath, reference, &error))
    return printf("%s\n", error.c_str()), 2;
  long wanted = long(seconds * rate);
  long captureOnset = Onset(capture), referenceOnset = Onset(reference);
  printf("capture %.2f s, first sound at %.3f s; reference %.2f s, first sound at %.3f s\n",
         double(capture.size()) / rate, double(captureOnset) / rate, double(reference.size()) / rate,
         double(referenceOnset) / rate);
  if (captureOnset < 0) return printf("the capture is silent\n"), 3;
  if (referenceOnset < 0) return printf("the reference is silent\n"), 2;

  // Line up by the onsets, then take the best lag near that over the first half second.
  long start = referenceOnset;
  long span = rate / 2;
  long roughLag = captureOnset - referenceOnset;
  long bestLag = roughLag;
  double best = -2;
  for (long lag = roughLag - refineFrames; lag <= roughLag + refineFrames; ++lag) {
    if (start + lag < 0 || size_t(start + lag + span) > capture.size() ||
        size_t(start + span) > reference.size())
      continue;
    double correlation = Compare(capture, reference, start, lag, span).correlation;
    if (correlation > best) best = correlation, bestLag = lag;
  }
  long available = long(capture.size()) - (start + bestLag);
  if (long(reference.size()) - start < available) available = long(reference.size()) - start;
  if (available < wanted) {
    printf("only %.2f s can be compared, wanted %.2f s\n", double(available) / rate, seconds);
    return 3;
  }
  Comparison result = Compare(capture, reference, start, bestLag, wanted);
  double ratio = result.referenceLevel > 0 ? result.captureLevel / result.referenceLevel : 0;
  printf(
      "over %.2f s from the first sound, capture %ld frames later: correlation %.4f, level %.1f against %.1f "
      "(ratio %.3f)\n",
      seconds, bestLag, result.correlation, result.captureLevel, result.referenceLevel, ratio);
  bool ok =
      result.correlation >= minimumCorrelation && ratio >= minimumLevelRatio && ratio <= maximumLevelRatio;
  printf("sound: %s\n", ok ? "matches the song" : "DOES NOT MATCH the song");
  return ok ? 0 : 1;
}
