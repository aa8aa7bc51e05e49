// quillmere-song-figures FILE.wav [--row-frames N]: the figures of a rendered pass of
// the show's song, from whichever player rendered it (16-bit stereo at 44100 Hz).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "compose/figures.h"

namespace {

uint32_t Le32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
uint32_t Le16(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8; }

// The PCM of a RIFF WAV file, or false when it is not 16-bit stereo at 44100 Hz.
bool ReadWav(const char* path, std::vector<int16_t>& pcm) {
  FILE* file = fopen(path, "rb");
  if (!file) return false;
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + got);
  fclose(file);
  if (bytes.size() < 12 || memcmp(bytes.data(), "RIFF", 4) || memcmp(bytes.data() + 8, "WAVE", 4))
    return false;
  bool formatOk = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = Le32(&bytes[at + 4]);
    const uint8_t* body = &bytes[at + 8];
    const size_t available = std::min<size_t>(size, bytes.size() - at - 8);
    if (!memcmp(&bytes[at], "fmt ", 4) && available >= 16)
      formatOk =
          Le16(body) == 1 && Le16(body + 2) == 2 && Le32(body + 4) == figures::Rate && Le16(body + 14) == 16;
    if (!memcmp(&bytes[at], "data", 4)) {
      if (!formatOk) return false;
      pcm.resize(available / 2);
      for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(Le16(body + 2 * i));
      return true;
    }
    at += 8 + size + (size & 1);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  double rowFrames = 3 * 787;  // speed 3 at 140 BPM, as this player counts it
  if (argc == 4 && !strcmp(argv[2], "--row-frames")) rowFrames = atof(argv[3]);
  if ((argc != 2 && argc != 4) || rowFrames <= 0) {
    fputs("usage: quillmere-song-figures FILE.wav [--row-frames N]\n", stderr);
    return 2;
  }
  std::vector<int16_t> pcm;
  if (!ReadWav(argv[1], pcm)) {
    fprintf(stderr, "quillmere-song-figures: %s is not a 16-bit stereo 44100 Hz WAV file\n", argv[1]);
    return 1;
  }
  const figures::PassFigures pass = figures::MeasurePass(pcm, long(rowFrames));
  printf("length %.2f s, peak %.2f dBFS, RMS %.2f dBFS, clipped samples %ld, longest silence %.2f s\n",
         double(pcm.size() / 2) / figures::Rate, pass.peakDb, pass.rmsDb, pass.clippedSamples,
         pass.longestSilence);
  const figures::Loudness loudness = figures::MeasureLoudness(pcm);
  for (const figures::BeatRows& beats : figures::ShowBeatRows()) {
    double smallest = 200;
    int found = 0, named = 0;
    for (int order = beats.firstOrder; order <= beats.lastOrder; ++order)
      for (int row : beats.rows) {
        const double rise = figures::RiseAtRow(loudness, rowFrames, order, row);
        smallest = std::min(smallest, rise);
        ++named;
        if (rise >= figures::OnsetRiseDb) ++found;
      }
    printf("%s, orders %d-%d: onsets at %d of %d rows, smallest rise %.1f dB\n", beats.what, beats.firstOrder,
           beats.lastOrder, found, named, smallest);
  }
  printf("RMS by order (dBFS):");
  for (int order = 0; (order + 1) * 64 * rowFrames <= pcm.size() / 2; ++order)
    printf(" %.1f", figures::ToDb(figures::WindowRms(pcm, std::lround(order * 64 * rowFrames),
                                                     std::lround(64 * rowFrames))));
  printf("\n");
  return 0;
}
