// The XM loader: the module header, the order table and the packed patterns, the
// release of a song, and the reading helpers the instrument part shares.
#include "music/loader.h"

#include <cstdlib>
#include <cstring>

#include "music/channels.h"
#include "music/loader_reader.h"
#include "music/playback.h"
#include "music/sequencer.h"

const char FileEndsEarly[] = "file ends early";
const char OutOfMemory[] = "out of memory";

namespace {

constexpr char Identification[] = "Extended Module: ";
constexpr int32_t IdentificationLength = 17;
constexpr int32_t HeaderSizeOffset = 60;
constexpr int32_t HeaderBytes = 276;  // header size field to the end of the order table
constexpr int32_t OrderTableSize = 256;
constexpr int32_t MaxPatterns = 256;  // the order table can name no others
constexpr int32_t MaxRows = 256;
constexpr int32_t MaxInstruments = 128;  // cells name instruments 1..128 only
constexpr int32_t EmptyPatternRows = 64;
constexpr int32_t PatternHeaderBytes = 9;
constexpr uint8_t FileKeyOffNote = 97;
constexpr uint8_t HighestInstrument = 128;

const char* lastLoadError = "";
SongAllocate songAllocate = nullptr;
SongRelease songRelease = nullptr;

// One cell: a mask byte announcing the fields that follow, or a note and four more bytes.
bool ReadCell(XmReader& in, PatternCell& cell) {
  uint8_t first = 0;
  if (ReadBytes(in, &first, 1) != 1) return false;
  uint8_t fields[5] = {};
  if (first & 0x80) {
    for (int field = 0; field < 5; ++field) {
      if ((first >> field) & 1 && ReadBytes(in, &fields[field], 1) != 1) return false;
    }
  } else {
    fields[0] = first;
    if (!ReadExactly(in, fields + 1, 4)) return false;
  }
  cell.note = fields[0] == FileKeyOffNote ? KeyOffNote : fields[0];
  cell.instrument = fields[1] > HighestInstrument ? 0 : fields[1];
  cell.volumeColumn = fields[2];
  cell.effect = fields[3];
  cell.effectParam = fields[4];
  return true;
}

bool AllocateCells(Pattern& pattern, int32_t rows, int32_t channels) {
  pattern.rows = rows;
  pattern.cells =
      static_cast<PatternCell*>(AllocateSongMemory(size_t(rows) * size_t(channels), sizeof(PatternCell)));
  return pattern.cells != nullptr || RefuseFile(OutOfMemory);
}

bool ReadPattern(XmReader& in, Pattern& pattern, int32_t channels) {
  // Deliberate: its length field is not read; pinned by LoaderPatterns.PatternHeaderLengthFieldIsIgnored.
  uint8_t header[PatternHeaderBytes];
  if (!ReadExactly(in, header, PatternHeaderBytes)) return RefuseFile(FileEndsEarly);
  const int32_t rows = int32_t(ReadLittle16(header + 5));
  const int32_t packedSize = int32_t(ReadLittle16(header + 7));
  if (rows > MaxRows) return RefuseFile("more than 256 rows in a pattern");
  if (rows == 0) {
    // No row can hold a cell, so whatever data follows is skipped, and the pattern
    // plays like one the file leaves out.
    SeekForwardTo(in, int64_t(SongFileTell(in.file)) + packedSize);
    return AllocateCells(pattern, EmptyPatternRows, channels);
  }
  if (!AllocateCells(pattern, rows, channels)) return false;
  if (packedSize == 0) return true;
  const int32_t cellCount = rows * channels;
  for (int32_t i = 0; i < cellCount; ++i) {
    if (!ReadCell(in, pattern.cells[i])) return RefuseFile(FileEndsEarly);
  }
  return true;
}

bool ReadPatterns(Song* song, XmReader& in, int32_t filePatterns) {
  song->patterns = static_cast<Pattern*>(AllocateSongMemory(size_t(song->patternCount), sizeof(Pattern)));
  if (!song->patterns) {
    song->patternCount = 0;  // nothing for FreeSong to walk
    return RefuseFile(OutOfMemory);
  }
  for (int32_t p = 0; p < filePatterns; ++p) {
    if (!ReadPattern(in, song->patterns[p], song->channelCount)) return false;
  }
  // Patterns the order table names but the file does not hold play as empty ones.
  for (int32_t p = filePatterns; p < song->usedPatternCount; ++p) {
    if (!AllocateCells(song->patterns[p], EmptyPatternRows, song->channelCount)) return false;
  }
  return true;
}

}  // namespace

int32_t ReadBytes(XmReader& in, void* buffer, int32_t count) {
  const int32_t delivered = SongFileRead(buffer, count, in.file);
  return delivered < 0 ? 0 : delivered;
}

bool ReadExactly(XmReader& in, void* buffer, int32_t count) { return ReadBytes(in, buffer, count) == count; }

int32_t CountBytesLeft(XmReader& in) {
  const int32_t position = SongFileTell(in.file);
  return position < 0 || position >= in.size ? 0 : in.size - position;
}

void SeekTo(XmReader& in, int64_t position) {
  if (position < 0) position = 0;
  if (position > in.size) position = in.size;
  SongFileSeek(in.file, int32_t(position), SeekFromStart);
}

void SeekForwardTo(XmReader& in, int64_t position) {
  if (position > SongFileTell(in.file)) SeekTo(in, position);
}

void* AllocateSongMemory(size_t count, size_t size) {
  return songAllocate ? songAllocate(count, size) : calloc(count, size);
}

void ReleaseSongMemory(void* block) {
  if (!block) return;
  if (songRelease) {
    songRelease(block);
  } else {
    free(block);
  }
}

bool RefuseFile(const char* reason) {
  lastLoadError = reason;
  return false;
}

void SetSongMemory(SongAllocate allocate, SongRelease release) {
  if (allocate && release) {
    songAllocate = allocate;
    songRelease = release;
  } else {
    songAllocate = nullptr;
    songRelease = nullptr;
  }
}

const char* LastLoadError() { return lastLoadError; }

bool ParseSong(Song* song, SongFile* file) {
  XmReader in = {file, 0};
  SongFileSeek(file, 0, SeekFromStart);
  char identification[IdentificationLength] = {};
  if (!ReadExactly(in, identification, IdentificationLength) ||
      memcmp(identification, Identification, IdentificationLength) != 0) {
    return RefuseFile("not an XM module");
  }
  // Here rather than in PlaySong: a loaded song is complete, and the tools tick it unplayed.
  song->tickCallback = SequencerTick;
  song->initialGlobalVolume = 64;

  // The file's size bounds every allocation that the file's bytes have to fill.
  SongFileSeek(file, 0, SeekFromEnd);
  in.size = SongFileTell(file);
  if (in.size < 0) in.size = 0;
  SeekTo(in, HeaderSizeOffset);
  uint8_t header[HeaderBytes];
  if (!ReadExactly(in, header, HeaderBytes)) return RefuseFile(FileEndsEarly);

  const uint32_t headerSize = ReadLittle32(header);
  const uint32_t songLength = ReadLittle16(header + 4);
  const uint32_t channelCount = ReadLittle16(header + 8);
  const uint32_t filePatterns = ReadLittle16(header + 10);
  const uint32_t instrumentCount = ReadLittle16(header + 12);
  // The order table has 256 entries; a longer song would play entries it does not have.
  song->songLength = int16_t(songLength > OrderTableSize ? OrderTableSize : songLength);
  song->restartPosition = int16_t(ReadLittle16(header + 6));
  song->channelCount = int16_t(channelCount);
  // Instruments past 128 come last in the file and no cell can name them.
  song->instrumentCount = int16_t(instrumentCount > MaxInstruments ? MaxInstruments : instrumentCount);
  song->songFlags = uint16_t(ReadLittle16(header + 14));
  song->defaultSpeed = int16_t(ReadLittle16(header + 16));
  song->defaultBpm = int16_t(ReadLittle16(header + 18));
  memcpy(song->orderTable, header + 20, OrderTableSize);
  if (channelCount == 0) return RefuseFile("no channels");
  if (channelCount > uint32_t(ChannelTableSize)) return RefuseFile("more than 32 channels");
  if (filePatterns > uint32_t(MaxPatterns)) return RefuseFile("more than 256 patterns");

  song->usedPatternCount = 0;
  for (int32_t i = 0; i < song->songLength; ++i) {
    if (song->orderTable[i] >= song->usedPatternCount) song->usedPatternCount = song->orderTable[i] + 1;
  }
  song->patternCount =
      int32_t(filePatterns) > song->usedPatternCount ? int32_t(filePatterns) : song->usedPatternCount;
  SeekTo(in, int64_t(HeaderSizeOffset) + headerSize);
  if (song->patternCount > 0 && !ReadPatterns(song, in, int32_t(filePatterns))) return false;
  return ReadInstruments(song, in);
}

Song* LoadSong(const char* name) {
  lastLoadError = "";
  Song* song = static_cast<Song*>(AllocateSongMemory(1, sizeof(Song)));
  if (!song) {
    RefuseFile(OutOfMemory);
    return nullptr;
  }
  SongFile* file = SongFileOpen(name);
  if (!file) {
    ReleaseSongMemory(song);
    RefuseFile("cannot open");
    return nullptr;
  }
  const bool parsed = ParseSong(song, file);
  SongFileClose(file);
  if (parsed) return song;
  FreeSong(song);
  return nullptr;
}

bool FreeSong(Song* song) {
  if (!song) return false;
  // Stopped here so that the mixing thread never reads a released song (StopSong waits for
  // it); freeing another song, or a file refused while loading, leaves the music playing.
  if (song == PlayingSong()) StopSong(song);
  if (song->instruments) {
    for (int32_t i = 0; i < song->instrumentCount; ++i) {
      Instrument& instrument = song->instruments[i];
      for (int32_t j = 0; j < instrument.sampleCount; ++j) {
        ReleaseSongMemory(instrument.samples[j]->data);
        ReleaseSongMemory(instrument.samples[j]);
      }
    }
    ReleaseSongMemory(song->instruments);
  }
  if (song->patterns) {
    for (int32_t p = 0; p < song->patternCount; ++p) ReleaseSongMemory(song->patterns[p].cells);
    ReleaseSongMemory(song->patterns);
  }
  ReleaseSongMemory(song);
  return true;
}
