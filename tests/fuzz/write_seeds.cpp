// Writes the fuzzer's seed corpus: the loader tests' small modules, variants that reach
// the effects, envelopes, loops and both sample widths, and the shapes of past findings:
// a song that never comes back at the highest header tempo, padded pattern data and a
// short instrument header.
#include <cstdio>
#include <string>

#include "music/test_loader_fixtures.h"

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* out = fopen(path.c_str(), "wb");
  if (!out) return false;
  bool written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return fclose(out) == 0 && written;
}

XmSample LoopedSample(bool sixteenBit, uint8_t loopType) {
  XmSample sample;
  for (int i = 0; i < 400; ++i) sample.frames.push_back(int16_t((i % 50) * 1200 - 30000));
  sample.sixteenBit = sixteenBit;
  sample.loopType = loopType;
  sample.loopStart = 100;
  sample.loopLength = 250;
  return sample;
}

// Every effect 0..35 with a few parameters, and volume column bytes, over two channels.
XmSong EffectsSong() {
  XmSong song;
  song.channels = 2;
  song.orders = {0, 1, 0};
  song.speed = 4;
  song.bpm = 150;
  for (int p = 0; p < 2; ++p) {
    XmPattern pattern;
    pattern.rows = 64;
    pattern.cells.resize(64 * 2);
    for (int row = 0; row < 64; ++row) {
      PatternCell& cell = pattern.cells[size_t(row) * 2 + size_t(row % 2)];
      cell.note = uint8_t(row % 8 == 0 ? 40 + row / 8 : (row % 13 == 0 ? 97 : 0));
      cell.instrument = uint8_t(1 + row % 2);
      cell.volumeColumn = uint8_t(0x10 + (row * 7) % 0xF0);
      cell.effect = uint8_t((row + 36 * p) % 36);
      cell.effectParam = uint8_t(row * 37 + p * 11);
    }
    song.patterns.push_back(pattern);
  }
  XmInstrument enveloped = InstrumentOf({LoopedSample(true, 1), LoopedSample(false, 2)});
  for (int note = 0; note < NoteCount; ++note) enveloped.noteSamples[note] = uint8_t(note % 2);
  enveloped.volumeEnvelope = {{0, 64}, {8, 20}, {20, 50}, {40, 0}};
  enveloped.panningEnvelope = {{0, 0}, {10, 64}, {30, 32}};
  enveloped.volumeEnvelopeFlags = EnvelopeOn | EnvelopeSustain | EnvelopeLoop;
  enveloped.volumeSustainPoint = 1;
  enveloped.volumeLoopStart = 1;
  enveloped.volumeLoopEnd = 2;
  enveloped.panningEnvelopeFlags = EnvelopeOn | EnvelopeLoop;
  enveloped.panningLoopEnd = 2;
  enveloped.vibratoType = 1;
  enveloped.vibratoSweep = 10;
  enveloped.vibratoDepth = 8;
  enveloped.vibratoRate = 20;
  enveloped.fadeout = 300;
  song.instruments = {enveloped, InstrumentOf({LoopedSample(false, 0)})};
  return song;
}

// A song that never comes back at 32767 BPM, with notes: only the measurement's bound of
// work would stop one pass of it.
XmSong EndlessNotes() {
  XmSong song = EndlessSong(8, 32767);
  for (size_t row = 0; row < 256; ++row) {
    song.patterns[0].cells[row * song.channels].note = uint8_t(row % 96 + 1);
    song.patterns[0].cells[row * song.channels].instrument = 1;
  }
  song.instruments = {InstrumentOf({LoopedSample(true, 1)})};
  return song;
}

// SmallSong with its first instrument header cut to 100 bytes, as some writers store it.
std::vector<uint8_t> ShortInstrumentHeader() {
  const XmSong song = SmallSong();
  std::vector<uint8_t> bytes = WriteXm(song);
  const size_t start = InstrumentOffset(song, 0);
  bytes.erase(bytes.begin() + long(start) + 100, bytes.begin() + long(start + InstrumentHeaderSize));
  PutU32(bytes, start, 100);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("usage: write_seeds DIRECTORY\n", stderr);
    return 2;
  }
  const std::string directory = argv[1];
  XmSong amiga = EffectsSong();
  amiga.flags = 0;
  const std::pair<const char*, std::vector<uint8_t>> seeds[] = {
      {"small.xm", WriteXm(SmallSong())},
      {"effects.xm", WriteXm(EffectsSong())},
      {"amiga.xm", WriteXm(amiga)},
      {"raw_pattern.xm", WithRawPattern(SmallSong(), 2,
                                        {0x80, 0x00, 0x02, 0x10, 0x0A, 0x0F, 0x9F, 97, 128, 0x20, 0x01, 0x02,
                                         0x83, 12, 129, 0x80, 0x80, 0x80, 0x80})},
      {"endless.xm", WriteXm(EndlessNotes())},
      {"padded_pattern.xm", WithRawPattern(SmallSong(), 1, {0x81, 49, 0x80, 0x80, 0x80, 0xEE, 0xEE, 0xEE})},
      {"short_instrument_header.xm", ShortInstrumentHeader()},
  };
  for (const auto& seed : seeds) {
    if (!WriteFile(directory + "/" + seed.first, seed.second)) {
      fprintf(stderr, "write_seeds: cannot write %s/%s\n", directory.c_str(), seed.first);
      return 1;
    }
  }
  return 0;
}
