// Fixtures of the loader tests and the fuzzer: XM bytes loaded from memory, the offsets
// of the parts of a written module, and byte patches.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/xm_writer.h"
#include "music/loader.h"

// The result of the last LoadBytes, for the tests that read why it refused.
inline LoadResult& LastLoad() {
  static LoadResult result;
  return result;
}
inline const char* LastLoadError() { return LastLoad().reason ? LastLoad().reason : ""; }

inline Song* LoadBytes(const std::vector<uint8_t>& bytes, const LoadOptions& options = LoadOptions{}) {
  LastLoad() = LoadSongFromMemory(bytes.data(), bytes.size(), options);
  return LastLoad().song;
}

// Offsets in a module written by WriteXm.
constexpr size_t SongLengthOffset = 64;
constexpr size_t RestartOffset = 66;
constexpr size_t ChannelCountOffset = 68;
constexpr size_t PatternCountOffset = 70;
constexpr size_t InstrumentCountOffset = 72;
constexpr size_t OrderTableOffset = 80;
constexpr size_t FirstPatternOffset = 336;
constexpr size_t InstrumentHeaderSize = 263;  // WriteXm's, for an instrument with samples
constexpr size_t SampleHeaderSize = 40;

inline size_t InstrumentOffset(const XmSong& song, size_t instrument) {
  XmSong before = song;
  before.instruments.resize(instrument);
  return WriteXm(before).size();
}
inline size_t SampleHeaderOffset(const XmSong& song, size_t instrument, size_t sample) {
  return InstrumentOffset(song, instrument) + InstrumentHeaderSize + SampleHeaderSize * sample;
}
inline size_t SampleDataOffset(const XmSong& song, size_t instrument) {
  return SampleHeaderOffset(song, instrument, song.instruments[instrument].samples.size());
}

inline void PutU16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  bytes[at] = uint8_t(value);
  bytes[at + 1] = uint8_t(value >> 8);
}
inline void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  PutU16(bytes, at, value);
  PutU16(bytes, at + 2, value >> 16);
}

// A song of the given channels whose only pattern has rows rows and exactly the packed
// bytes given, followed by the song's instruments.
inline std::vector<uint8_t> WithRawPattern(XmSong song, uint32_t rows, const std::vector<uint8_t>& packed) {
  song.patterns.clear();
  std::vector<uint8_t> bytes = WriteXm(song);
  std::vector<uint8_t> pattern = {9, 0, 0, 0, 0, 0, 0, 0, 0};
  PutU16(pattern, 5, rows);
  PutU16(pattern, 7, uint32_t(packed.size()));
  pattern.insert(pattern.end(), packed.begin(), packed.end());
  bytes.insert(bytes.begin() + FirstPatternOffset, pattern.begin(), pattern.end());
  PutU16(bytes, PatternCountOffset, 1);
  return bytes;
}

inline XmSample SixteenBitSample(std::vector<int16_t> frames) {
  XmSample sample;
  sample.frames = std::move(frames);
  return sample;
}

inline XmInstrument InstrumentOf(std::vector<XmSample> samples) {
  XmInstrument instrument;
  instrument.samples = std::move(samples);
  return instrument;
}

// Four channels, orders 0 1 0, two patterns with a few notes, two instruments.
inline XmSong SmallSong() {
  XmSong song;
  song.channels = 4;
  song.orders = {0, 1, 0};
  song.speed = 3;
  song.bpm = 140;
  song.restartPosition = 1;
  XmPattern first;
  first.rows = 16;
  first.cells.resize(16 * 4);
  first.cells[0] = {49, 1, 0x40, 0x0C, 0x20};
  first.cells[5] = {97, 0, 0, 0, 0};
  XmPattern second;
  second.rows = 32;
  second.cells.resize(32 * 4);
  second.cells[4 * 31 + 3] = {61, 2, 0, 0x0F, 0x06};
  song.patterns = {first, second};
  std::vector<int16_t> ramp;
  for (int i = 0; i < 200; ++i) ramp.push_back(int16_t(i * 100 - 10000));
  song.instruments = {InstrumentOf({SixteenBitSample(ramp)}),
                      InstrumentOf({SixteenBitSample({1000, -1000})})};
  return song;
}
