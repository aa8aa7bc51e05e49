// The canonical 44-byte RIFF header followed by the samples, little-endian.
#include "wav_file.h"

#include <cstdio>

namespace {

// Builds the header in memory and then writes it and the samples byte by byte, lowest byte first,
// so the result does not depend on the machine's byte order.
void PutLittle(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> header;
  header.insert(header.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
  PutLittle(header, 36 + dataBytes, 4);
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLittle(header, 16, 4);
  PutLittle(header, 1, 2);  // PCM
  PutLittle(header, 2, 2);  // stereo
  PutLittle(header, uint32_t(rate), 4);
  // Bytes per second, at 4 bytes a frame: 44100 gives 176400.
  PutLittle(header, uint32_t(rate) * 4, 4);
  PutLittle(header, 4, 2);
  PutLittle(header, 16, 2);
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  PutLittle(header, dataBytes, 4);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size();
  for (int16_t sample : samples) {
    const uint8_t bytes[2] = {uint8_t(uint16_t(sample)), uint8_t(uint16_t(sample) >> 8)};
    written = written && std::fwrite(bytes, 1, 2, file) == 2;
  }
  // fclose runs first, so the file is closed even after a failed write, and a failed final flush
  // counts too.
  return std::fclose(file) == 0 && written;
}
