// Looking for the carried song inside the executable.
#include "e2e/file_checks.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {
// Binary mode keeps line-ending bytes as they are on disk, so sizes and offsets stay exact.
bool ReadWhole(const char* path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}
}  // namespace

int CheckEmbeddedSong(const char* executablePath, const char* songPath) {
  std::string executable, song;
  if (!ReadWhole(executablePath, executable) || !ReadWhole(songPath, song))
    return printf("cannot read %s or %s\n", executablePath, songPath), 2;
  std::string carried;
  // Low byte first whatever the host's byte order: a 300-byte song (0x12C) gives 2C 01 and six
  // zeros. Widening to 64 bits keeps shifts up to 56 defined where size_t is 32 bits.
  for (int i = 0; i < 8; ++i) carried.push_back(char((uint64_t(song.size()) >> (8 * i)) & 0xFF));
  carried += song;
  size_t at = executable.find(carried);
  if (at == std::string::npos)
    return printf("the song (%zu bytes) is not inside %s\n", song.size(), executablePath), 1;
  // The offset is that of the count; the song's own first byte lies 8 further on.
  printf("song: %zu bytes carried at file offset %zu of %zu\n", song.size(), at, executable.size());
  return 0;
}
