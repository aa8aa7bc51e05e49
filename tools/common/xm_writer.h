// Writes XM module bytes from plain records: the composer's output and the tests' fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "music/song.h"

struct XmSample {
  std::string name;
  std::vector<int16_t> frames;  // PCM; an 8-bit sample keeps only the high byte of each frame
  bool sixteenBit = true;
  uint8_t loopType = 0;  // the file's type bits: 0 none, 1 forward, 2 ping-pong
  uint32_t loopStart = 0;   // frames
  uint32_t loopLength = 0;  // frames
  uint8_t volume = 64;
  int8_t finetune = 0;
  uint8_t panning = 128;
  int8_t relativeNote = 0;
};

struct XmInstrument {
  std::string name;
  std::vector<XmSample> samples;
  uint8_t noteSamples[NoteCount] = {};
  std::vector<EnvelopePoint> volumeEnvelope;   // at most 12 points are written
  std::vector<EnvelopePoint> panningEnvelope;
  uint8_t volumeSustainPoint = 0, volumeLoopStart = 0, volumeLoopEnd = 0;
  uint8_t panningSustainPoint = 0, panningLoopStart = 0, panningLoopEnd = 0;
  uint8_t volumeEnvelopeFlags = 0, panningEnvelopeFlags = 0;
  uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
  uint16_t fadeout = 0;  // the file's value
};

struct XmPattern {
  int rows = 64;
  std::vector<PatternCell> cells;  // rows * channels, row after row; empty means all empty
};

struct XmSong {
  std::string name;
  std::string tracker = "Quillmere";
  uint16_t restartPosition = 0;
  uint16_t channels = 4;
  uint16_t flags = LinearFrequencyTable;
  uint16_t speed = 6;
  uint16_t bpm = 125;
  std::vector<uint8_t> orders;  // song length = orders.size()
  std::vector<XmPattern> patterns;
  std::vector<XmInstrument> instruments;
  // The header of an instrument with samples: 263 bytes as trackers write it, or 241,
  // which leaves out the reserved tail that no player reads.
  uint32_t instrumentHeaderBytes = 263;
};

// The whole file. Patterns are packed; an all-empty pattern is written without data.
std::vector<uint8_t> WriteXm(const XmSong& song);

// A song that never comes back to a row: 256 orders of one pattern of 256 rows, each row
// made 16 times as long by a pattern delay on channel 1, at speed 31 and the given tempo.
// One pass of it is only ever ended by a measurement's limits.
XmSong EndlessSong(uint16_t channels, uint16_t bpm);
