// The records of one loaded song: play order, unpacked patterns, instruments and
// their samples, always held as 16-bit mono PCM with guard frames after the end, and
// the names and facts the file gives. Read-only once loaded: any number of players may
// play one song; where each of them is in it lives in the player.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr uint8_t KeyOffNote = 255;  // a cell's key-off note (the file's 97)
constexpr int MaxSamplesPerInstrument = 16;
constexpr int NoteCount = 96;
constexpr int MaxEnvelopePoints = 12;
constexpr int SampleGuardFrames = 8;  // zero frames after every sample's end
constexpr int SongTitleBytes = 20;
constexpr int TrackerNameBytes = 20;
constexpr int InstrumentNameBytes = 22;
constexpr int SampleNameBytes = 22;

enum LoopMode : uint8_t {
  LoopNone = 1,
  LoopForward = 2,
  LoopPingPong = 4,
};

// One note cell exactly as the sequencer reads it: five bytes, nothing between cells.
struct PatternCell {
  uint8_t note;          // 0 none, 1..96 a note, KeyOffNote
  uint8_t instrument;    // 0 none, 1..128
  uint8_t volumeColumn;  // as in the file
  uint8_t effect;        // as in the file
  uint8_t effectParam;   // as in the file
};
static_assert(sizeof(PatternCell) == 5, "cells are packed five-byte records");

struct Pattern {
  int32_t rows;
  PatternCell* cells;  // rows * channelCount cells, row after row, owned
};

struct EnvelopePoint {
  uint16_t position;  // in ticks
  uint16_t value;
};

// A sample's header as the file stores it, before the loader fits it to the data.
struct StoredSample {
  uint32_t length;      // bytes
  uint32_t loopStart;   // bytes
  uint32_t loopLength;  // bytes
  uint8_t type;         // loop bits 0-1, bit 4 16-bit
};

struct Sample {
  int16_t* data;        // length + SampleGuardFrames frames, owned; null when length is 0
  uint32_t length;      // frames
  uint32_t loopStart;   // frames
  uint32_t loopLength;  // frames; equals length when there is no loop
  uint8_t volume;       // 0..64
  int8_t finetune;      // the finetune its notes start with
  int32_t panning;      // 0..255
  uint8_t bits;         // 8 or 16 while loading, 16 once loaded
  uint8_t loopMode;     // a LoopMode value
  int8_t relativeNote;  // added to the played note
  char name[SampleNameBytes + 1];  // the file's bytes, ended by a zero
  StoredSample stored;
};

struct Instrument {
  int32_t sampleCount;                         // 0..16
  const Sample* samples[MaxSamplesPerInstrument];  // sampleCount of them; null after
  uint8_t noteSamples[NoteCount];              // sample number per note
  EnvelopePoint volumeEnvelope[MaxEnvelopePoints];
  EnvelopePoint panningEnvelope[MaxEnvelopePoints];
  uint8_t volumePointCount;
  uint8_t panningPointCount;
  uint8_t volumeSustainPoint;
  uint8_t volumeLoopStart;
  uint8_t volumeLoopEnd;
  uint8_t panningSustainPoint;
  uint8_t panningLoopStart;
  uint8_t panningLoopEnd;
  uint8_t volumeEnvelopeFlags;   // bit 0 on, bit 1 sustain, bit 2 loop; 0 below two points
  uint8_t panningEnvelopeFlags;  // same bits
  uint8_t storedVolumeEnvelopeFlags;   // as the file has them, whatever the point count
  uint8_t storedPanningEnvelopeFlags;
  uint8_t vibratoType;
  uint8_t vibratoSweep;
  uint8_t vibratoDepth;
  uint8_t vibratoRate;
  uint16_t fadeout;  // twice the file's value
  char name[InstrumentNameBytes + 1];  // the file's bytes, ended by a zero
};

constexpr uint8_t EnvelopeOn = 1;
constexpr uint8_t EnvelopeSustain = 2;
constexpr uint8_t EnvelopeLoop = 4;

constexpr uint16_t LinearFrequencyTable = 1;  // songFlags bit 0

using SongAllocate = void* (*)(size_t count, size_t size);  // zero-filled, or null
using SongRelease = void (*)(void* block);

struct Song {
  Pattern* patterns;        // patternCount patterns, by pattern number
  Instrument* instruments;  // instrumentCount instruments; cell instrument n is entry n - 1
  int16_t songLength;
  int16_t restartPosition;
  int16_t channelCount;
  int32_t usedPatternCount;  // highest pattern number in the used orders, plus one
  int32_t patternCount;      // patterns allocated
  int32_t filePatternCount;  // patterns the file holds
  int16_t instrumentCount;
  uint16_t songFlags;  // LinearFrequencyTable
  int16_t defaultSpeed;
  int16_t defaultBpm;
  uint8_t orderTable[256];
  uint8_t initialGlobalVolume;  // always 64
  uint16_t formatVersion;       // as stored, 0x0104 for the usual files
  char title[SongTitleBytes + 1];          // the file's bytes, ended by a zero
  char trackerName[TrackerNameBytes + 1];  // the file's bytes, ended by a zero
  SongRelease release;              // how the song's memory goes back
  // Players started on the song, which is not released while any is; counted through
  // the const song a player holds, so mutable.
  mutable std::atomic<int32_t> playerCount;
};
