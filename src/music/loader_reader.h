// What the loader's two files share: little-endian reading from the byte source with the
// file's size at hand, the song memory and the refusal reasons.
#pragma once

#include <cstddef>
#include <cstdint>

#include "music/loader.h"
#include "music/song.h"

// The source, its size and the read position; no allocation is ever made for bytes
// beyond the size.
struct XmReader {
  const ByteSource* source;
  int64_t size;
  int64_t position;
  SongAllocate allocate;
  LoadResult* result;
};

// Bytes delivered, which is fewer than count where the file ends.
int32_t ReadBytes(XmReader& in, void* buffer, int32_t count);
bool ReadExactly(XmReader& in, void* buffer, int32_t count);
int64_t CountBytesLeft(const XmReader& in);
// Seeks to position, kept within the file.
void SeekTo(XmReader& in, int64_t position);
// Seeks to position only when it lies ahead, so every byte is read at most once and a
// hostile header size cannot make the loader go round the same bytes again.
void SeekForwardTo(XmReader& in, int64_t position);

inline uint32_t ReadLittle16(const uint8_t* bytes) { return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8; }
inline uint32_t ReadLittle32(const uint8_t* bytes) {
  return ReadLittle16(bytes) | ReadLittle16(bytes + 2) << 16;
}

void* AllocateSongMemory(XmReader& in, size_t count, size_t size);  // zero-filled
void ReleaseSongMemory(const Song* song, void* block);

// Records the reason of a refusal and returns false, so a parser step can end with it.
bool RefuseFile(XmReader& in, LoadErrorKind kind, const char* reason);
bool RefuseEndsEarly(XmReader& in);
bool RefuseOutOfMemory(XmReader& in);
// The file's fixed-length text as it stands, ended by a zero after its last byte.
void CopyName(char* name, const uint8_t* bytes, int32_t length);
// Records a mend the loader made.
inline void NoteLoad(XmReader& in, LoadNote note) { in.result->notes |= note; }

// The instruments and their samples, from the file position after the last pattern.
bool ReadInstruments(Song* song, XmReader& in);
