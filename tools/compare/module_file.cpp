// A module's bytes for the peers, which load from memory.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "compare.h"

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  FILE* in = fopen(path.c_str(), "rb");
  if (!in) {
    *error = path + ": " + strerror(errno);
    return false;
  }
  bytes->clear();
  uint8_t buffer[65536];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, in)) > 0;)
    bytes->insert(bytes->end(), buffer, buffer + got);
  // Reading a directory fails here with EISDIR.
  const bool ok = !ferror(in);
  if (!ok) *error = path + ": " + strerror(errno);
  fclose(in);
  return ok;
}
