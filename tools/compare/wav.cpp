// 16-bit stereo PCM WAV files at 44100 Hz, the only kind the comparison reads or writes.
#include <cstdio>
#include <cstring>

#include "compare.h"

namespace {

// Reading loads the whole file, then walks its RIFF chunks until a data chunk follows an accepted
// format chunk; writing puts a fixed 44-byte header before the samples. Both directions assemble
// numbers byte by byte, lowest first, so the result does not depend on the host's byte order.
uint32_t ReadLittle(const uint8_t* at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= uint32_t(at[i]) << (8 * i);
  return value;
}

void WriteLittle(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* in = fopen(path.c_str(), "rb");
  if (!in) return false;
  bytes->clear();
  uint8_t buffer[65536];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, in)) > 0;)
    bytes->insert(bytes->end(), buffer, buffer + got);
  // fread returns 0 both at the end and on an error, so the stream has to be asked which it was
  // before it is closed.
  const bool ok = !ferror(in);
  fclose(in);
  return ok;
}

bool ReadWav(const std::string& path, Pcm* pcm, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes)) {
    *error = path + ": cannot be read";
    return false;
  }
  if (bytes.size() < 12 || memcmp(bytes.data(), "RIFF", 4) != 0 || memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    *error = path + ": not a WAV file";
    return false;
  }
  bool formatSeen = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = ReadLittle(&bytes[at + 4], 4);
    const uint8_t* body = &bytes[at + 8];
    // The chunk's declared size is capped at the bytes really left, so a data chunk cut short
    // still yields the samples present.
    const size_t available = bytes.size() - at - 8 < size ? bytes.size() - at - 8 : size;
    if (!memcmp(&bytes[at], "fmt ", 4) && available >= 16) {
      // The fields sit at offsets 0, 2, 4 and 14 of the body: format tag, channels, rate and bits
      // per sample. The tag must be 1, so files with the extensible tag are refused even when they
      // hold plain PCM.
      if (ReadLittle(body, 2) != 1 || ReadLittle(body + 2, 2) != 2 ||
          ReadLittle(body + 4, 4) != uint32_t(compareRate) || ReadLittle(body + 14, 2) != 16) {
        *error = path + ": not 44100 Hz 16-bit stereo PCM";
        return false;
      }
      formatSeen = true;
    } else if (!memcmp(&bytes[at], "data", 4) && formatSeen) {
      pcm->samples.resize(available / 2);
      for (size_t i = 0; i < pcm->samples.size(); ++i) pcm->samples[i] = int16_t(ReadLittle(body + 2 * i, 2));
      // Drops a left sample that has no right partner: 10 bytes give 5 samples, of which 4 stay.
      pcm->samples.resize(pcm->samples.size() & ~size_t(1));
      return true;
    }
    // RIFF pads odd-sized chunks to an even length: a body of 5 bytes moves on by 14.
    at += 8 + size + (size & 1);
  }
  *error = path + ": no PCM data";
  return false;
}

bool WriteWav(const std::string& path, const Pcm& pcm) {
  FILE* out = fopen(path.c_str(), "wb");
  if (!out) return false;
  const uint32_t dataBytes = uint32_t(pcm.samples.size() * 2);
  uint8_t header[44];
  memcpy(header, "RIFF\0\0\0\0WAVEfmt ", 16);
  // The RIFF size leaves out its own first 8 bytes, hence 36 rather than 44: 100 frames make 400
  // data bytes and a value of 436.
  WriteLittle(header + 4, 36 + dataBytes, 4);
  WriteLittle(header + 16, 16, 4);
  WriteLittle(header + 20, 1, 2);
  WriteLittle(header + 22, 2, 2);
  WriteLittle(header + 24, compareRate, 4);
  WriteLittle(header + 28, compareRate * 4, 4);
  WriteLittle(header + 32, 4, 2);
  WriteLittle(header + 34, 16, 2);
  memcpy(header + 36, "data", 4);
  WriteLittle(header + 40, dataBytes, 4);
  std::vector<uint8_t> data(dataBytes);
  for (size_t i = 0; i < pcm.samples.size(); ++i) WriteLittle(&data[2 * i], uint16_t(pcm.samples[i]), 2);
  bool written = fwrite(header, 1, 44, out) == 44 && fwrite(data.data(), 1, data.size(), out) == data.size();
  // fclose comes first in the test so that the file is closed even after a failed write; it can
  // also report an error from flushing buffered data.
  return fclose(out) == 0 && written;
}
