// The installable file callbacks through which the loader reads a song, and the
// loader's wrappers over them. The player never touches a file system itself.
#pragma once

#include <cstdint>

#include "music/loader.h"

using OpenCallback = void* (*)(const char* name);  // null when it cannot be opened
using CloseCallback = void (*)(void* handle);
using ReadCallback = int32_t (*)(void* buffer, int32_t count, void* handle);  // bytes delivered
using SeekCallback = void (*)(void* handle, int32_t offset, int32_t origin);  // origin 0 start, 1 current, 2 end
using TellCallback = int32_t (*)(void* handle);

enum SeekOrigin : int32_t { SeekFromStart = 0, SeekFromCurrent = 1, SeekFromEnd = 2 };

struct FileCallbacks {
  OpenCallback open;
  CloseCallback close;
  ReadCallback read;
  SeekCallback seek;
  TellCallback tell;
};

// Installs all five callbacks, or none when any one is null. Loading thread only.
void SetFileCallbacks(OpenCallback open, CloseCallback close, ReadCallback read, SeekCallback seek,
                      TellCallback tell);
bool FileCallbacksInstalled();

// One open file of the loader; lives only inside LoadSong.
struct SongFile {
  void* handle;
};

SongFile* SongFileOpen(const char* name);  // null without callbacks or when open fails
void SongFileClose(SongFile* file);
int32_t SongFileRead(void* buffer, int32_t count, SongFile* file);
void SongFileSeek(SongFile* file, int32_t offset, int32_t origin);
int32_t SongFileTell(SongFile* file);
// The open file as the loader's byte source, its size found by a seek to the end.
ByteSource SongFileSource(SongFile* file);
