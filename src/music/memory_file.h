// The one in-memory file, served over the song the program carries in its data.
#pragma once

#include <cstdint>

struct MemoryFile {
  int32_t size;
  int32_t position;  // 0..size
  const uint8_t* data;
};

// The carried song: a 64-bit little-endian byte count, then that many bytes of an XM module.
extern const uint8_t EmbeddedSong[];

// File callbacks over EmbeddedSong, for SetFileCallbacks. Every open returns the same
// instance, rewound; the name is ignored.
void* MemoryOpen(const char* name);
void MemoryClose(void* handle);
int32_t MemoryRead(void* buffer, int32_t count, void* handle);
void MemorySeek(void* handle, int32_t offset, int32_t origin);
int32_t MemoryTell(void* handle);

// The instance the callbacks serve, for tests.
MemoryFile& TheMemoryFile();
