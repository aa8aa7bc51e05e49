// The walk over an XM file's patterns and instruments that the loader makes, keeping
// only the names. It follows the loader's reading exactly (a cell at a time through
// the patterns, fixed header lengths, cut sample data), since a walk by the files'
// own size fields disagrees with the loader on the files whose fields are wrong.
#include "song_names.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {

struct Bytes {
  std::vector<uint8_t> data;
  size_t position = 0;

  size_t Left() const { return position < data.size() ? data.size() - position : 0; }
  // Moves as a read of count bytes moves: no further than the end.
  void Skip(size_t count) { position += std::min(count, Left()); }
  uint8_t At(size_t offset) const { return offset < data.size() ? data[offset] : 0; }
  uint32_t Little16(size_t offset) const { return uint32_t(At(offset)) | uint32_t(At(offset + 1)) << 8; }
  uint32_t Little32(size_t offset) const { return Little16(offset) | Little16(offset + 2) << 16; }
  // A fixed-size text field, up to its first zero byte, without trailing spaces.
  std::string Text(size_t offset, size_t size) const {
    std::string text;
    for (size_t i = 0; i < size && At(offset + i) != 0; ++i) text.push_back(char(At(offset + i)));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

bool ReadWholeFile(const char* path, std::vector<uint8_t>* data) {
  FILE* file = fopen(path, "rb");
  if (!file) return false;
  uint8_t buffer[65536];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, file)) > 0) data->insert(data->end(), buffer, buffer + count);
  const bool read = !ferror(file);
  fclose(file);
  return read;
}

void SkipPattern(Bytes& in, uint32_t channels) {
  const size_t header = in.position;
  in.Skip(9);
  const uint32_t rows = in.Little16(header + 5);
  const uint32_t packedSize = in.Little16(header + 7);
  if (rows == 0) {
    in.Skip(packedSize);
    return;
  }
  if (packedSize == 0) return;
  for (uint32_t cell = 0; cell < rows * channels && in.Left() > 0; ++cell) {
    const uint8_t first = in.At(in.position);
    in.Skip(1);
    if (first & 0x80) {
      for (int field = 0; field < 5; ++field) in.Skip((first >> field) & 1);
    } else {
      in.Skip(4);
    }
  }
}

std::string SkipInstrument(Bytes& in) {
  const size_t start = in.position;
  const std::string name = in.Text(start + 4, 22);
  const size_t headerEnd = start + in.Little32(start);
  const uint32_t sampleCount = in.Little16(start + 27);
  in.Skip(29);
  if (sampleCount > 0) in.Skip(212);
  if (headerEnd > in.position) in.position = std::min(headerEnd, in.data.size());
  std::vector<uint32_t> sampleBytes;
  for (uint32_t s = 0; s < sampleCount && s < 16; ++s) {
    const size_t header = in.position;
    const uint32_t frameBytes = (in.At(header + 14) & 16) ? 2 : 1;
    const uint32_t frames = in.Little32(header) / frameBytes;
    in.Skip(40);
    sampleBytes.push_back(frames * frameBytes);
  }
  for (uint32_t bytes : sampleBytes) in.Skip(bytes);
  return name;
}

}  // namespace

bool ReadSongNames(const char* path, int32_t instrumentCount, SongNames* names) {
  Bytes in;
  if (!ReadWholeFile(path, &in.data)) return false;
  names->title = in.Text(17, 20);
  names->tracker = in.Text(38, 20);
  const uint32_t channels = in.Little16(68);
  const uint32_t patterns = in.Little16(70);
  in.position = std::min<size_t>(60 + size_t(in.Little32(60)), in.data.size());
  for (uint32_t p = 0; p < patterns; ++p) SkipPattern(in, channels);
  names->instruments.clear();
  for (int32_t i = 0; i < instrumentCount; ++i) names->instruments.push_back(SkipInstrument(in));
  return true;
}
