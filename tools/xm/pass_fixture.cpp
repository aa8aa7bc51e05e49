// quillmere-xm-pass-fixture OUT.xm one-order | restart-last | endless: writes a song whose
// pass is easy to get wrong. "one-order": one order of a 16-row pattern at speed 6 and
// 125 BPM, 1.92 s. "restart-last": three orders of 16 rows whose restart position is the
// last order, 5.76 s. "endless": 256 orders of one 256-row pattern on 32 channels, each
// row made 16 times as long by a pattern delay, at a header tempo of 32767 BPM: it never
// comes back, and only the bound of work ends its measurement soon.
#include <cstdio>
#include <string>

#include "common/xm_writer.h"

namespace {

XmSong Beeps(int orders) {
  XmSong song;
  song.channels = 2;
  song.speed = 6;
  song.bpm = 125;
  XmSample beep;
  for (int i = 0; i < 2000; ++i) beep.frames.push_back(int16_t(i % 100 < 50 ? 12000 : -12000));
  beep.loopType = 1;
  beep.loopLength = 2000;
  XmInstrument instrument;
  instrument.samples = {beep};
  song.instruments = {instrument};
  for (int p = 0; p < orders; ++p) {
    XmPattern pattern;
    pattern.rows = 16;
    pattern.cells.resize(size_t(16) * song.channels);
    for (int row = 0; row < 16; row += 4)
      pattern.cells[size_t(row) * song.channels] = {uint8_t(49 + p + row), 1, 0, 0, 0};
    song.patterns.push_back(pattern);
    song.orders.push_back(uint8_t(p));
  }
  return song;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc == 3 ? argv[2] : "";
  XmSong song;
  if (kind == "one-order") {
    song = Beeps(1);
  } else if (kind == "restart-last") {
    song = Beeps(3);
    song.restartPosition = 2;
  } else if (kind == "endless") {
    song = EndlessSong(32, 32767);
  } else {
    fputs("usage: quillmere-xm-pass-fixture OUT.xm one-order | restart-last | endless\n", stderr);
    return 2;
  }
  const std::vector<uint8_t> bytes = WriteXm(song);
  FILE* out = fopen(argv[1], "wb");
  bool written = out && fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (out) written = fclose(out) == 0 && written;
  if (!written) {
    fprintf(stderr, "quillmere-xm-pass-fixture: %s: cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
