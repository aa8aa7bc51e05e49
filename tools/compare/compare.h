// quillmere-compare: renders songs with the peer players (libopenmpt, libxmp) as black
// boxes, times them, and measures how alike two renderings sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "music/player.h"


// 16-bit stereo frames, left then right.
struct Pcm {
  std::vector<int16_t> samples;
  size_t Frames() const { return samples.size() / 2; }
};

// The whole file; false with "PATH: reason" in error.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

// The first seconds of a song at 44100 Hz with linear interpolation, looping the song
// as long as it takes; false with the reason when the peer cannot load it.
bool RenderWithOpenmpt(const std::vector<uint8_t>& module, double seconds, Pcm* pcm, std::string* error);
bool RenderWithXmp(const std::vector<uint8_t>& module, double seconds, Pcm* pcm, std::string* error);

struct Similarity {
  double envelopeCorrelation;  // Pearson, RMS over 20 ms windows of the mono mix
  double spectrumSimilarity;   // mean cosine of log(1 + |FFT|), bins 1..469 of 2048-frame Hann windows
};
Similarity CompareRenderings(const Pcm& a, const Pcm& b);

// Windows of 20 ms where at least one rendering has a pitch, and those where both have one
// within tolerance (a ratio: 0.001 is about a sixtieth of a semitone) of each other.
struct PitchAgreement {
  size_t windows = 0, agreeing = 0;
  double Fraction() const { return windows ? double(agreeing) / double(windows) : 1; }
};
PitchAgreement ComparePitches(const Pcm& a, const Pcm& b, double tolerance);
