// A song from a path: a seekable file read through stdio, anything else through memory.
#include "music/song_path.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

#ifdef _WIN32
int SeekFile(FILE* file, int64_t position, int origin) { return _fseeki64(file, position, origin); }
int64_t TellFile(FILE* file) { return _ftelli64(file); }
#else
int SeekFile(FILE* file, int64_t position, int origin) { return fseeko(file, off_t(position), origin); }
int64_t TellFile(FILE* file) { return int64_t(ftello(file)); }
#endif

int32_t ReadFile(void* handle, void* buffer, int32_t count) {
  return int32_t(fread(buffer, 1, size_t(count), static_cast<FILE*>(handle)));
}

bool SeekInFile(void* handle, int64_t position) { return SeekFile(static_cast<FILE*>(handle), position, SEEK_SET) == 0; }

// The whole stream into one growing block, up to one byte more than the loader takes,
// so a longer stream is known as such without holding more of it; null when memory runs out.
uint8_t* ReadToEnd(FILE* file, size_t& size) {
  const size_t most = size_t(MaxSongBytes) + 1;
  size = 0;
  size_t capacity = 1 << 16;
  uint8_t* data = static_cast<uint8_t*>(malloc(capacity));
  while (data) {
    size += fread(data + size, 1, capacity - size, file);
    if (size < capacity || size == most) break;
    const size_t larger = capacity * 2 < most ? capacity * 2 : most;
    uint8_t* grown = static_cast<uint8_t*>(realloc(data, larger));
    if (!grown) free(data);
    data = grown;
    capacity = larger;
  }
  return data;
}

LoadResult Refused(LoadErrorKind kind, const char* reason) { return {nullptr, kind, reason, 0}; }

}  // namespace

LoadResult LoadSongFromPath(const char* path, const LoadOptions& options) {
  if (path == nullptr) return Refused(LoadCannotOpen, "cannot open");
  FILE* file = fopen(path, "rb");
  if (!file) return Refused(LoadCannotOpen, strerror(errno));
  LoadResult result;
  int64_t size = -1;
  if (SeekFile(file, 0, SEEK_END) == 0) size = TellFile(file);
  if (size >= 0 && SeekFile(file, 0, SEEK_SET) == 0) {
    const ByteSource source = {file, size, ReadFile, SeekInFile};
    result = LoadSongFromSource(source, options);
  } else {
    // A pipe cannot seek: its bytes are taken into memory first.
    clearerr(file);
    size_t read = 0;
    uint8_t* data = ReadToEnd(file, read);
    result = data ? LoadSongFromMemory(data, read, options) : Refused(LoadOutOfMemory, "out of memory");
    free(data);
  }
  fclose(file);
  return result;
}
