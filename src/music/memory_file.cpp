// The memory file over EmbeddedSong.
#include "music/memory_file.h"

#include <cstring>

static MemoryFile memoryFile;

MemoryFile& TheMemoryFile() { return memoryFile; }

void* MemoryOpen(const char*) {
  uint32_t count = 0;
  for (int i = 0; i < 4; ++i) count |= uint32_t(EmbeddedSong[i]) << (8 * i);
  memoryFile.size = int32_t(count);
  memoryFile.position = 0;
  memoryFile.data = EmbeddedSong + 8;
  return &memoryFile;
}

void MemoryClose(void*) {}

int32_t MemoryRead(void* buffer, int32_t count, void* handle) {
  MemoryFile& file = *static_cast<MemoryFile*>(handle);
  if (count < 0) count = 0;  // a negative count would copy backwards out of the data
  if (int64_t(file.position) + count >= file.size) count = file.size - file.position;
  memcpy(buffer, file.data + file.position, size_t(count));
  file.position += count;
  return count;
}

void MemorySeek(void* handle, int32_t offset, int32_t origin) {
  MemoryFile& file = *static_cast<MemoryFile*>(handle);
  int64_t position = file.position;
  switch (origin & 0xFF) {
    case 0: position = offset; break;
    case 1: position += offset; break;
    case 2: position = int64_t(file.size) + offset; break;
    default: break;
  }
  // Below 0 would read before the data, past the end there is nothing to read.
  if (position < 0) position = 0;
  if (position > file.size) position = file.size;
  file.position = int32_t(position);
}

int32_t MemoryTell(void* handle) { return static_cast<MemoryFile*>(handle)->position; }
