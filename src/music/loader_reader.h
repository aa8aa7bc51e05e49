// What the loader's two files share: little-endian reading through the song file with
// the file's size at hand, the song memory and the refusal reasons.
#pragma once

#include <cstddef>
#include <cstdint>

#include "music/song.h"
#include "music/song_file.h"

// The open file and its size in bytes; no allocation is ever made for bytes beyond it.
struct XmReader {
  SongFile* file;
  int32_t size;
};

// Bytes delivered, which is fewer than count where the file ends.
int32_t ReadBytes(XmReader& in, void* buffer, int32_t count);
bool ReadExactly(XmReader& in, void* buffer, int32_t count);
int32_t CountBytesLeft(XmReader& in);
// Seeks to position, kept within the file.
void SeekTo(XmReader& in, int64_t position);
// Seeks to position only when it lies ahead, so every byte is read at most once and a
// hostile header size cannot make the loader go round the same bytes again.
void SeekForwardTo(XmReader& in, int64_t position);

inline uint32_t ReadLittle16(const uint8_t* bytes) { return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8; }
inline uint32_t ReadLittle32(const uint8_t* bytes) {
  return ReadLittle16(bytes) | ReadLittle16(bytes + 2) << 16;
}

void* AllocateSongMemory(size_t count, size_t size);  // zero-filled
void ReleaseSongMemory(void* block);

// Records the reason of a refusal and returns false, so a parser step can end with it.
bool RefuseFile(const char* reason);
extern const char FileEndsEarly[];
extern const char OutOfMemory[];

// The instruments and their samples, from the file position after the last pattern.
bool ReadInstruments(Song* song, XmReader& in);
