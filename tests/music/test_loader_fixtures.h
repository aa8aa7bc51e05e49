// Fixtures of the loader tests and the fuzzer: XM bytes served by an in-memory file
// callback set, the offsets of the parts of a written module, and byte patches.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/xm_writer.h"
#include "music/loader.h"
#include "music/song_file.h"

// One in-memory file, clamped to its bytes like the program's memory file.
struct ByteFile {
  std::vector<uint8_t> bytes;
  int32_t position = 0;
};

inline ByteFile& TheByteFile() {
  static ByteFile file;
  return file;
}

inline void* ByteOpen(const char*) {
  TheByteFile().position = 0;
  return &TheByteFile();
}
inline void ByteClose(void*) {}
inline int32_t ByteRead(void* buffer, int32_t count, void* handle) {
  ByteFile& file = *static_cast<ByteFile*>(handle);
  const int32_t size = int32_t(file.bytes.size());
  if (count < 0) count = 0;
  if (int64_t(file.position) + count > size) count = size - file.position;
  if (count > 0) memcpy(buffer, file.bytes.data() + file.position, size_t(count));
  file.position += count;
  return count;
}
inline void ByteSeek(void* handle, int32_t offset, int32_t origin) {
  ByteFile& file = *static_cast<ByteFile*>(handle);
  const int64_t size = int64_t(file.bytes.size());
  int64_t position = file.position;
  switch (origin & 0xFF) {
    case SeekFromStart: position = offset; break;
    case SeekFromCurrent: position += offset; break;
    case SeekFromEnd: position = size + offset; break;
    default: break;
  }
  file.position = int32_t(position < 0 ? 0 : (position > size ? size : position));
}
inline int32_t ByteTell(void* handle) { return static_cast<ByteFile*>(handle)->position; }

inline void InstallBytes(const uint8_t* bytes, size_t size) {
  TheByteFile().bytes.assign(bytes, bytes + size);
  TheByteFile().position = 0;
  SetFileCallbacks(ByteOpen, ByteClose, ByteRead, ByteSeek, ByteTell);
}

inline Song* LoadBytes(const std::vector<uint8_t>& bytes) {
  InstallBytes(bytes.data(), bytes.size());
  return LoadSong("fixture");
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
