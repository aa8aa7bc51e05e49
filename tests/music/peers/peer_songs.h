// Small songs written as XM bytes for the comparisons with the peer players, and the
// player's own render of them.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "compare.h"
#include "music/test_loader_fixtures.h"
#include "support/song_builder.h"

// A looping sine of one cycle in cycleFrames frames, frames long: at C-4 (8363 Hz) a cycle
// of 64 frames is a steady tone of about 131 Hz, and one of 16 about 523 Hz.
inline XmSample SineLoop(int cycleFrames = 64, int frames = 0) {
  XmSample sample;
  if (frames == 0) frames = cycleFrames;
  for (int i = 0; i < frames; ++i)
    sample.frames.push_back(int16_t(12000 * std::sin(i * 2 * M_PI / cycleFrames)));
  sample.loopType = 1;
  sample.loopLength = uint32_t(frames);
  return sample;
}

// A tone whose loudness falls evenly from full to nothing over its frames, no loop.
inline XmSample FallingTone(int frames, int cycleFrames = 64) {
  XmSample sample;
  for (int i = 0; i < frames; ++i)
    sample.frames.push_back(int16_t(12000.0 * (frames - i) / frames * std::sin(i * 2 * M_PI / cycleFrames)));
  return sample;
}

inline XmInstrument InstrumentOf(const XmSample& sample) {
  XmInstrument instrument;
  instrument.samples = {sample};
  return instrument;
}

// One pattern of rows on channels, played over and over.
struct PeerSong {
  XmSong song;
  PeerSong(uint16_t speed, std::vector<XmInstrument> instruments, int rows = 16, uint16_t channels = 2) {
    song.channels = channels;
    song.speed = speed;
    song.bpm = 125;
    song.orders = {0};
    song.patterns.resize(1);
    song.patterns[0].rows = rows;
    song.patterns[0].cells.resize(size_t(rows) * channels);
    song.instruments = std::move(instruments);
  }
  PatternCell& Cell(int row, int channel = 0, int pattern = 0) {
    XmPattern& p = song.patterns[size_t(pattern)];
    if (p.cells.empty()) p.cells.resize(size_t(p.rows) * song.channels);
    return p.cells[size_t(row) * song.channels + size_t(channel)];
  }
};

// The player's sound, pulled from a player of its own.
inline Pcm RenderOurs(const std::vector<uint8_t>& module, double seconds, PlayerRules rules) {
  Pcm pcm;
  Song* song = LoadBytes(module);
  if (song == nullptr) return pcm;
  pcm.samples = RenderSong(song, std::llround(seconds * DefaultOutputRate), rules);
  FreeTestSong(song);
  return pcm;
}
