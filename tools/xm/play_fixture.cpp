// quillmere-xm-play-fixture OUT.xm [jump | short | without N]: writes the small song
// that the play, output and render checks play: sound from the first row, notes on four
// channels, volume and pitch effects and looping samples, about 14 seconds a pass. With
// "jump", order 5 ends in a jump back to order 2, which ends the pass there. With
// "short", the order list is its first two orders, a pass of 3.4 seconds. With
// "without N", channel N (1 to 4) holds nothing: the song as it sounds with that
// channel muted.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/xm_writer.h"

namespace {

XmSample Wave(const char* name, size_t frames, bool loop, double (*shape)(double)) {
  XmSample sample;
  sample.name = name;
  for (size_t i = 0; i < frames; ++i) sample.frames.push_back(int16_t(20000 * shape(double(i) / 64.0)));
  sample.loopType = loop ? 1 : 0;
  sample.loopLength = loop ? uint32_t(frames) : 0;
  return sample;
}

double Saw(double phase) { return 2 * (phase - std::floor(phase)) - 1; }
double Decaying(double phase) { return std::sin(phase * 7.3) * std::exp(-phase / 40); }

PatternCell Note(uint8_t note, uint8_t instrument, uint8_t effect = 0, uint8_t parameter = 0) {
  return PatternCell{note, instrument, 0, effect, parameter};
}

}  // namespace

int main(int argc, char** argv) {
  const bool jump = argc == 3 && std::string(argv[2]) == "jump";
  const bool twoOrders = argc == 3 && std::string(argv[2]) == "short";
  const int without = argc == 4 && std::string(argv[2]) == "without" ? atoi(argv[3]) : 0;
  if (argc != 2 && !jump && !twoOrders && !(without >= 1 && without <= 4)) {
    fputs("usage: quillmere-xm-play-fixture OUT.xm [jump | short | without N]\n", stderr);
    return 2;
  }
  XmSong song;
  song.channels = 4;
  song.speed = 3;
  song.bpm = 140;
  song.orders = {0, 1, 0, 1, 0, 1, 0, 1};
  XmInstrument lead;
  lead.samples = {Wave("saw", 64, true, Saw)};
  XmInstrument bell;
  bell.samples = {Wave("bell", 12000, false, Decaying)};
  song.instruments = {lead, bell};

  for (int p = 0; p < 2; ++p) {
    XmPattern pattern;
    pattern.rows = 32;
    pattern.cells.resize(size_t(pattern.rows) * song.channels);
    for (int row = 0; row < pattern.rows; ++row) {
      PatternCell* cells = &pattern.cells[size_t(row) * song.channels];
      if (row % 4 == 0) cells[0] = Note(uint8_t(37 + (row / 4) % 5 + p * 3), 1, 0x04, 0x46);  // vibrato
      if (row % 8 == 2) cells[1] = Note(uint8_t(61 - p * 5), 2);
      if (row % 8 == 6) cells[1] = Note(0, 0, 0x0A, 0x04);  // volume slide down
      if (row % 16 == 0) cells[2] = Note(uint8_t(25 + p * 7), 1, 0x08, uint8_t(row * 8));    // panning
      if (row % 16 == 8) cells[2] = Note(0, 0, 0x03, 0x08);                                  // portamento
      if (row % 2 == 1) cells[3] = Note(uint8_t(73 + row % 3), 2, 0x0C, uint8_t(16 + row));  // volume
    }
    song.patterns.push_back(pattern);
  }
  if (jump) {
    // Order 5 plays pattern 2, a copy of pattern 1 whose last row jumps to order 2.
    song.orders[5] = 2;
    song.patterns.push_back(song.patterns[1]);
    song.patterns[2].cells[size_t(31) * song.channels + 3] = Note(0, 0, 0x0B, 0x02);
  }
  if (twoOrders) song.orders.resize(2);
  if (without) {
    for (XmPattern& pattern : song.patterns)
      for (int row = 0; row < pattern.rows; ++row) pattern.cells[size_t(row) * song.channels + size_t(without - 1)] = {};
  }
  std::vector<uint8_t> bytes = WriteXm(song);
  FILE* out = fopen(argv[1], "wb");
  bool written = out && fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (out) written = fclose(out) == 0 && written;
  if (!written) {
    fprintf(stderr, "quillmere-xm-play-fixture: %s: cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
