// quillmere-song-figures FILE [--row-frames N]: the figures of a rendered pass of the
// show's song, from whichever player rendered it (WAV, FLAC or raw, stereo at 44100 Hz).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/sound_file.h"
#include "compose/figures.h"

// Loads one rendered pass and prints its overall level and silence, then how many of the show's
// beat rows have an onset, then the level of each whole order. Beat rows and orders are located
// purely by multiplying row numbers by the frames per row, so that length must match the player
// that rendered the file. Missed onsets are only reported and leave the exit code at 0; an
// unreadable file gives 1.
int main(int argc, char** argv) {
  CLI::App app{"", "quillmere-song-figures"};
  SetUpToolCommandLine(
      app, "Level, clipping, silence and onsets at the beat rows of a rendered pass of the show's song.");
  std::string path;
  // A tick at 140 BPM is 44100 * 2.5 / 140 = 787.5 frames, cut here to 787, so a row is 2361. A
  // player that keeps the half has rows of 2362.5 and is 1530 frames later by order 15, row 60,
  // beyond the 1323-frame onset tolerance.
  double rowFrames = 3 * 787;  // speed 3 at 140 BPM, as this player counts it
  app.add_option("FILE", path,
                 "The rendered pass: WAV, FLAC or .raw (16-bit little-endian), stereo at 44100 Hz")
      ->required();
  app.add_option("--row-frames", rowFrames, "Frames per row of the rendering player")
      ->capture_default_str()
      ->check(CLI::Validator(
          [](std::string& text) {
            char* end = nullptr;
            const double value = strtod(text.c_str(), &end);
            // An empty string tells the validator's caller that the text is accepted. Requiring
            // the parse to reach the end refuses input such as 12x.
            return !text.empty() && *end == 0 && value > 0 ? std::string() : "must be a number above 0";
          },
          ""))
      ->type_name("N");
  int exitCode = 0;
  if (!ParseToolCommandLine(app, argc, argv, &exitCode)) return exitCode;
  std::vector<int16_t> pcm;
  std::string error;
  if (!ReadSoundFile(path, SoundKindOf(path), &pcm, &error)) {
    fprintf(stderr, "quillmere-song-figures: %s\n", error.c_str());
    return 1;
  }
  // Passing one row's length starts the silence search at the second row; peak and RMS still cover
  // the whole pass.
  const figures::PassFigures pass = figures::MeasurePass(pcm, long(rowFrames));
  printf("length %.2f s, peak %.2f dBFS, RMS %.2f dBFS, clipped samples %ld, longest silence %.2f s\n",
         double(pcm.size() / 2) / DefaultOutputRate, pass.peakDb, pass.rmsDb, pass.clippedSamples,
         pass.longestSilence);
  const figures::Loudness loudness = figures::MeasureLoudness(pcm);
  for (const figures::BeatRows& beats : figures::ShowBeatRows()) {
    double smallest = 200;
    int found = 0, named = 0;
    for (int order = beats.firstOrder; order <= beats.lastOrder; ++order)
      for (int row : beats.rows) {
        // A row well past the end of a short file has zero loudness on both sides, so its rise is
        // 0 dB and it counts as not found.
        const double rise = figures::RiseAtRow(loudness, rowFrames, order, row);
        smallest = std::min(smallest, rise);
        ++named;
        if (rise >= figures::OnsetRiseDb) ++found;
      }
    printf("%s, orders %d-%d: onsets at %d of %d rows, smallest rise %.1f dB\n", beats.what, beats.firstOrder,
           beats.lastOrder, found, named, smallest);
  }
  printf("RMS by order (dBFS):");
  // Only orders that fit completely are printed; at the default row length each takes 151104
  // frames.
  for (int order = 0; (order + 1) * 64 * rowFrames <= pcm.size() / 2; ++order)
    printf(" %.1f", figures::ToDb(figures::WindowRms(pcm, std::lround(order * 64 * rowFrames),
                                                     std::lround(64 * rowFrames))));
  printf("\n");
  return 0;
}
