// The XM loader: file bytes into a song's records, per call, from memory or from any
// source of bytes handed to the call, and the song's release.
#pragma once

#include <cstddef>
#include <cstdint>

#include "music/song.h"

// Why a file was refused.
enum LoadErrorKind : int32_t {
  LoadSucceeded = 0,
  LoadCannotOpen,   // the source could not be opened or read
  LoadNotXm,        // no XM identification
  LoadEndsEarly,    // the file ends inside the module header or the order table
  LoadOutOfMemory,  // an allocation failed
  LoadUnsupported,  // the header asks for more than the format allows
  LoadTooLarge,     // the input holds more than MaxSongBytes
};

// The largest input any reader takes: files, pipes, memory and byte sources alike,
// refused before a byte of it is read. Far beyond any song written, and within the
// 32-bit offsets of the show's own file callbacks.
constexpr int64_t MaxSongBytes = int64_t(256) << 20;

// What the loader mended or left out while loading a file it accepted; bits of LoadResult::notes.
enum LoadNote : uint32_t {
  LoadNoteEndsEarly = 1,           // patterns, instruments or sample data cut by the end of the file
  LoadNoteOrdersDropped = 2,       // an order count above 256
  LoadNoteInstrumentsDropped = 4,  // instruments past 128
  LoadNotePatternsMissing = 8,     // orders naming patterns the file does not hold
  LoadNoteRestartOutside = 16,     // a restart position outside the order list
  LoadNoteSamplesDropped = 32,     // samples past 16 in an instrument
  LoadNoteRowsDropped = 64,        // rows past 256 in a pattern
  LoadNotePatternsDropped = 128,   // patterns past 256
};
constexpr uint32_t LoadNoteCount = 8;

// A source of the file's bytes. read delivers up to count bytes from the position and
// returns how many; seek moves to a position from the start and returns false where it
// cannot. The loader reads each byte once, front to back, except for the seek to the start.
struct ByteSource {
  void* handle;
  int64_t size;  // bytes in the source
  int32_t (*read)(void* handle, void* buffer, int32_t count);
  bool (*seek)(void* handle, int64_t position);
};

// Where the song's memory comes from: calloc and free unless both are given (tests make
// allocations fail with them). The song keeps release for ReleaseSong.
struct LoadOptions {
  SongAllocate allocate = nullptr;
  SongRelease release = nullptr;
};

struct LoadResult {
  Song* song;           // null when refused
  LoadErrorKind error;  // LoadSucceeded when song is set
  const char* reason;   // why it was refused, as a fixed text ("not an XM module", ...); "" on success
  uint32_t notes;       // LoadNote bits, for a song that loaded
};

LoadResult LoadSongFromSource(const ByteSource& source, const LoadOptions& options);
// LoadSongFromSource for a source whose read and seek are known to be there and to work,
// such as the installed file callbacks, which are all set or none.
LoadResult ReadSongFrom(const ByteSource& source, const LoadOptions& options);
LoadResult LoadSongFromMemory(const void* data, size_t size, const LoadOptions& options);

// The text of one LoadNote bit ("the file ends early", ...), "" for any other value.
const char* LoadNoteText(uint32_t note);

// Releases the song and all it owns. False, releasing nothing, for a null song or while a
// player is started on it (StopPlayer first).
bool ReleaseSong(Song* song);
