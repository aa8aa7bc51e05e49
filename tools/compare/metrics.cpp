// How alike two renderings sound: the loudness envelope and the short-time spectrum of
// their mono mixes. Sample values keep their 16-bit scale, so log(1 + magnitude)
// compresses the spectrum much as hearing does.
#include <cmath>
#include <complex>

#include "compare.h"

namespace {

// Both measures start from the same two mono mixes, cut to the length of the shorter rendering, so
// frame i of one is always set against frame i of the other. The first result correlates the RMS
// levels of consecutive 20 ms windows; the second averages, over blocks of 2048 frames, the cosine
// between log spectra. Nothing aligns the renderings in time, so a delay between them lowers the
// scores. Frames left over after the last whole window are ignored.
constexpr size_t EnvelopeWindow = DefaultOutputRate / 50;  // 20 ms
constexpr size_t SpectrumWindow = 2048;
constexpr size_t FirstBin = 1;
// Bins lie 44100 / 2048, about 21.5 Hz, apart, so bin 469 is near 10099 Hz. Starting at bin 1
// keeps a constant offset's own bin out of the comparison.
constexpr size_t LastBin = 469;  // about 10 kHz

// The caller must keep frames within the length of pcm, as nothing is checked here.
std::vector<double> MixToMono(const Pcm& pcm, size_t frames) {
  std::vector<double> mono(frames);
  for (size_t i = 0; i < frames; ++i) mono[i] = (double(pcm.samples[2 * i]) + pcm.samples[2 * i + 1]) / 2;
  return mono;
}

std::vector<double> MeasureRmsEnvelope(const std::vector<double>& mono) {
  std::vector<double> envelope;
  for (size_t start = 0; start + EnvelopeWindow <= mono.size(); start += EnvelopeWindow) {
    double sum = 0;
    for (size_t i = start; i < start + EnvelopeWindow; ++i) sum += mono[i] * mono[i];
    envelope.push_back(std::sqrt(sum / EnvelopeWindow));
  }
  return envelope;
}

// Pearson correlation: subtracting the means and dividing by the spreads cancels a constant gain.
// For 1, 2, 3 against 2, 4, 6 the covariance sum is 4 and the variance sums are 2 and 8, giving 4
// / sqrt(16) = 1.
double Correlate(const std::vector<double>& a, const std::vector<double>& b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  if (n < 2) return 0;
  double meanA = 0, meanB = 0;
  for (size_t i = 0; i < n; ++i) {
    meanA += a[i];
    meanB += b[i];
  }
  meanA /= double(n);
  meanB /= double(n);
  double covariance = 0, varianceA = 0, varianceB = 0;
  for (size_t i = 0; i < n; ++i) {
    covariance += (a[i] - meanA) * (b[i] - meanB);
    varianceA += (a[i] - meanA) * (a[i] - meanA);
    varianceB += (b[i] - meanB) * (b[i] - meanB);
  }
  // A flat envelope would divide by zero. Two flat ones count as alike, whatever their levels; one
  // flat against one moving counts as unrelated.
  if (varianceA == 0 || varianceB == 0) return varianceA == varianceB ? 1 : 0;
  return covariance / std::sqrt(varianceA * varianceB);
}

// In-place iterative radix-2 transform; size is a power of two.
void TransformInPlace(std::vector<std::complex<double>>& x) {
  const size_t n = x.size();
  // Puts the input into bit-reversed order, with j counting in mirrored bits: for n = 8, i = 1, 2,
  // 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  // Each pass joins neighbouring transforms of half the length into one of the full length, so the
  // passes must run from short to long.
  for (size_t length = 2; length <= n; length <<= 1) {
    const double angle = -2 * M_PI / double(length);
    const std::complex<double> unit(std::cos(angle), std::sin(angle));
    for (size_t start = 0; start < n; start += length) {
      std::complex<double> w(1, 0);
      for (size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> even = x[start + k];
        const std::complex<double> odd = x[start + k + length / 2] * w;
        x[start + k] = even + odd;
        x[start + k + length / 2] = even - odd;
        w *= unit;
      }
    }
  }
}

std::vector<double> MeasureLogSpectrum(const std::vector<double>& mono, size_t start,
                                       const std::vector<double>& hann) {
  std::vector<std::complex<double>> x(SpectrumWindow);
  for (size_t i = 0; i < SpectrumWindow; ++i) x[i] = mono[start + i] * hann[i];
  TransformInPlace(x);
  std::vector<double> bins;
  for (size_t k = FirstBin; k <= LastBin; ++k) bins.push_back(std::log1p(std::abs(x[k])));
  return bins;
}

// Windows where both are silent say nothing and are left out; one silent against one
// sounding counts as 0.
double AverageSpectrumCosine(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> hann(SpectrumWindow);
  for (size_t i = 0; i < SpectrumWindow; ++i)
    hann[i] = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / SpectrumWindow);
  double total = 0;
  size_t windows = 0;
  // Only the length of a is tested, so b must be at least as long; CompareRenderings passes equal
  // lengths.
  for (size_t start = 0; start + SpectrumWindow <= a.size(); start += SpectrumWindow) {
    const std::vector<double> x = MeasureLogSpectrum(a, start, hann);
    const std::vector<double> y = MeasureLogSpectrum(b, start, hann);
    double dot = 0, normX = 0, normY = 0;
    for (size_t k = 0; k < x.size(); ++k) {
      dot += x[k] * y[k];
      normX += x[k] * x[k];
      normY += y[k] * y[k];
    }
    if (normX == 0 && normY == 0) continue;
    total += (normX == 0 || normY == 0) ? 0 : dot / std::sqrt(normX * normY);
    ++windows;
  }
  // With no window counted, because all were silent or the mixes are shorter than 2048 frames, the
  // result is 1.
  return windows ? total / double(windows) : 1;
}

}  // namespace

Similarity CompareRenderings(const Pcm& a, const Pcm& b) {
  const size_t frames = a.Frames() < b.Frames() ? a.Frames() : b.Frames();
  const std::vector<double> monoA = MixToMono(a, frames);
  const std::vector<double> monoB = MixToMono(b, frames);
  return {Correlate(MeasureRmsEnvelope(monoA), MeasureRmsEnvelope(monoB)),
          AverageSpectrumCosine(monoA, monoB)};
}
