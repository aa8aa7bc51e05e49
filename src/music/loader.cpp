// The XM loader: the module header, the order table and the packed patterns, the
// release of a song, and the reading helpers the instrument part shares.
#include "music/loader.h"

#include <cstdlib>
#include <cstring>

#include "music/channels.h"
#include "music/loader_reader.h"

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
constexpr int32_t TitleOffset = 17;
constexpr int32_t TrackerNameOffset = 38;
constexpr int32_t VersionOffset = 58;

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

bool AllocateCells(XmReader& in, Pattern& pattern, int32_t rows, int32_t channels) {
  pattern.rows = rows;
  pattern.cells =
      static_cast<PatternCell*>(AllocateSongMemory(in, size_t(rows) * size_t(channels), sizeof(PatternCell)));
  return pattern.cells != nullptr || RefuseOutOfMemory(in);
}

// Cells from the pattern's own bytes only: a cell cut by the end of its data is left
// out, and the rows past the stored cells stay empty.
void ReadCells(XmReader& in, Pattern& pattern, int32_t channels, int64_t dataEnd) {
  const int64_t fileSize = in.size;
  if (dataEnd < in.size) in.size = dataEnd;
  const int32_t cellCount = pattern.rows * channels;
  for (int32_t i = 0; i < cellCount; ++i) {
    if (!ReadCell(in, pattern.cells[i])) break;
  }
  in.size = fileSize;
}

// Each pattern is found by its header's length and its packed size, as the format's
// writers store them, so padded or short data never shifts what follows. A header length
// below the 9 bytes read counts as 9, so no byte is read twice. Where the file ends inside
// the patterns, what it holds plays and the rest is empty. Without a pattern to fill, the
// pattern is only stepped over.
bool ReadPattern(XmReader& in, Pattern* pattern, int32_t channels) {
  const int64_t start = in.position;
  uint8_t header[PatternHeaderBytes];
  if (!ReadExactly(in, header, PatternHeaderBytes)) {
    NoteLoad(in, LoadNoteEndsEarly);
    return true;
  }
  const uint32_t headerLength = ReadLittle32(header);
  const int32_t rows = int32_t(ReadLittle16(header + 5));
  const int32_t packedSize = int32_t(ReadLittle16(header + 7));
  // Rows past 256 are more than the format has (and the sequencer plays): the first 256
  // play, and the packed size still finds what follows.
  if (rows > MaxRows) NoteLoad(in, LoadNoteRowsDropped);
  const int32_t keptRows = rows > MaxRows ? MaxRows : rows;
  const int64_t dataStart = start + (headerLength > PatternHeaderBytes ? headerLength : PatternHeaderBytes);
  const int64_t dataEnd = dataStart + packedSize;
  if (dataEnd > in.size) NoteLoad(in, LoadNoteEndsEarly);
  // Without rows no cell can be read, so whatever data follows is skipped, and the
  // pattern plays like one the file leaves out.
  if (pattern && keptRows > 0) {
    if (!AllocateCells(in, *pattern, keptRows, channels)) return false;
    if (packedSize > 0) {
      SeekForwardTo(in, dataStart);
      ReadCells(in, *pattern, channels, dataEnd);
    }
  }
  SeekForwardTo(in, dataEnd);
  return true;
}

bool ReadPatterns(Song* song, XmReader& in, int32_t filePatterns, uint32_t droppedPatterns) {
  song->patterns = static_cast<Pattern*>(AllocateSongMemory(in, size_t(song->patternCount), sizeof(Pattern)));
  if (!song->patterns) {
    song->patternCount = 0;  // nothing for ReleaseSong to walk
    return RefuseOutOfMemory(in);
  }
  // Patterns past 256 are stepped over: no order can name them.
  for (uint32_t p = 0; p < uint32_t(filePatterns) + droppedPatterns; ++p) {
    if (!ReadPattern(in, p < uint32_t(filePatterns) ? &song->patterns[p] : nullptr, song->channelCount))
      return false;
  }
  // Patterns the order table names but the file does not hold, or holds cut or without
  // rows, play as empty ones.
  if (filePatterns < song->usedPatternCount) NoteLoad(in, LoadNotePatternsMissing);
  for (int32_t p = 0; p < song->patternCount; ++p) {
    Pattern& pattern = song->patterns[p];
    if (!pattern.cells && !AllocateCells(in, pattern, EmptyPatternRows, song->channelCount)) return false;
  }
  return true;
}

}  // namespace

int32_t ReadBytes(XmReader& in, void* buffer, int32_t count) {
  if (count <= 0) return 0;
  const int64_t left = CountBytesLeft(in);
  if (count > left) count = int32_t(left);
  int32_t delivered = count > 0 ? in.source->read(in.source->handle, buffer, count) : 0;
  if (delivered < 0) delivered = 0;
  if (delivered > count) delivered = count;
  in.position += delivered;
  return delivered;
}

bool ReadExactly(XmReader& in, void* buffer, int32_t count) { return ReadBytes(in, buffer, count) == count; }

int64_t CountBytesLeft(const XmReader& in) { return in.position >= in.size ? 0 : in.size - in.position; }

void SeekTo(XmReader& in, int64_t position) {
  if (position < 0) position = 0;
  if (position > in.size) position = in.size;
  // A source that cannot go there has nothing more to give.
  in.position = in.source->seek(in.source->handle, position) ? position : in.size;
}

void SeekForwardTo(XmReader& in, int64_t position) {
  if (position > in.position) SeekTo(in, position);
}

void* AllocateSongMemory(XmReader& in, size_t count, size_t size) {
  return in.allocate ? in.allocate(count, size) : calloc(count, size);
}

void ReleaseSongMemory(const Song* song, void* block) {
  if (!block) return;
  if (song->release) {
    song->release(block);
  } else {
    free(block);
  }
}

bool RefuseFile(XmReader& in, LoadErrorKind kind, const char* reason) {
  in.result->error = kind;
  in.result->reason = reason;
  return false;
}

void CopyName(char* name, const uint8_t* bytes, int32_t length) {
  memcpy(name, bytes, size_t(length));
  name[length] = 0;
}

bool RefuseEndsEarly(XmReader& in) { return RefuseFile(in, LoadEndsEarly, "file ends early"); }

bool RefuseOutOfMemory(XmReader& in) { return RefuseFile(in, LoadOutOfMemory, "out of memory"); }

namespace {

bool ParseSong(Song* song, XmReader& in) {
  char identification[IdentificationLength] = {};
  if (!ReadExactly(in, identification, IdentificationLength) ||
      memcmp(identification, Identification, IdentificationLength) != 0) {
    return RefuseFile(in, LoadNotXm, "not an XM module");
  }
  song->initialGlobalVolume = 64;
  uint8_t names[HeaderSizeOffset - IdentificationLength] = {};
  if (!ReadExactly(in, names, sizeof names)) return RefuseEndsEarly(in);
  CopyName(song->title, names + (TitleOffset - IdentificationLength), SongTitleBytes);
  CopyName(song->trackerName, names + (TrackerNameOffset - IdentificationLength), TrackerNameBytes);
  song->formatVersion = uint16_t(ReadLittle16(names + (VersionOffset - IdentificationLength)));

  uint8_t header[HeaderBytes];
  if (!ReadExactly(in, header, HeaderBytes)) return RefuseEndsEarly(in);
  const uint32_t headerSize = ReadLittle32(header);
  const uint32_t songLength = ReadLittle16(header + 4);
  const uint32_t channelCount = ReadLittle16(header + 8);
  const uint32_t filePatterns = ReadLittle16(header + 10);
  const uint32_t instrumentCount = ReadLittle16(header + 12);
  // The order table has 256 entries; a longer song would play entries it does not have.
  song->songLength = int16_t(songLength > OrderTableSize ? OrderTableSize : songLength);
  if (songLength > OrderTableSize) NoteLoad(in, LoadNoteOrdersDropped);
  song->restartPosition = int16_t(ReadLittle16(header + 6));
  if (song->songLength > 0 && (song->restartPosition < 0 || song->restartPosition >= song->songLength))
    NoteLoad(in, LoadNoteRestartOutside);
  song->channelCount = int16_t(channelCount);
  // Instruments past 128 come last in the file and no cell can name them.
  song->instrumentCount = int16_t(instrumentCount > MaxInstruments ? MaxInstruments : instrumentCount);
  if (instrumentCount > MaxInstruments) NoteLoad(in, LoadNoteInstrumentsDropped);
  song->songFlags = uint16_t(ReadLittle16(header + 14));
  song->defaultSpeed = int16_t(ReadLittle16(header + 16));
  song->defaultBpm = int16_t(ReadLittle16(header + 18));
  memcpy(song->orderTable, header + 20, OrderTableSize);
  if (channelCount == 0) return RefuseFile(in, LoadUnsupported, "no channels");
  if (channelCount > uint32_t(ChannelTableSize)) return RefuseFile(in, LoadUnsupported, "more than 32 channels");
  // Patterns past 256 come before the instruments but no order can name them.
  const uint32_t droppedPatterns = filePatterns > uint32_t(MaxPatterns) ? filePatterns - MaxPatterns : 0;
  if (droppedPatterns > 0) NoteLoad(in, LoadNotePatternsDropped);
  const uint32_t keptPatterns = filePatterns - droppedPatterns;
  song->filePatternCount = int32_t(keptPatterns);

  song->usedPatternCount = 0;
  for (int32_t i = 0; i < song->songLength; ++i) {
    if (song->orderTable[i] >= song->usedPatternCount) song->usedPatternCount = song->orderTable[i] + 1;
  }
  song->patternCount =
      int32_t(keptPatterns) > song->usedPatternCount ? int32_t(keptPatterns) : song->usedPatternCount;
  SeekTo(in, int64_t(HeaderSizeOffset) + headerSize);
  if (song->patternCount > 0 && !ReadPatterns(song, in, int32_t(keptPatterns), droppedPatterns)) return false;
  return ReadInstruments(song, in);
}

// Releases what a song owns, whatever a refused load left half made.
void ReleaseSongRecords(Song* song) {
  if (song->instruments) {
    for (int32_t i = 0; i < song->instrumentCount; ++i) {
      Instrument& instrument = song->instruments[i];
      for (int32_t j = 0; j < instrument.sampleCount; ++j) {
        Sample* sample = const_cast<Sample*>(instrument.samples[j]);
        ReleaseSongMemory(song, sample->data);
        ReleaseSongMemory(song, sample);
      }
    }
    ReleaseSongMemory(song, song->instruments);
  }
  if (song->patterns) {
    for (int32_t p = 0; p < song->patternCount; ++p) ReleaseSongMemory(song, song->patterns[p].cells);
    ReleaseSongMemory(song, song->patterns);
  }
  ReleaseSongMemory(song, song);
}

struct MemorySource {
  const uint8_t* data;
  int64_t position;
};

int32_t ReadMemory(void* handle, void* buffer, int32_t count) {
  MemorySource& memory = *static_cast<MemorySource*>(handle);
  memcpy(buffer, memory.data + memory.position, size_t(count));
  memory.position += count;
  return count;
}

bool SeekMemory(void* handle, int64_t position) {
  static_cast<MemorySource*>(handle)->position = position;
  return true;
}

}  // namespace

LoadResult ReadSongFrom(const ByteSource& source, const LoadOptions& options) {
  LoadResult result = {nullptr, LoadSucceeded, "", 0};
  const bool customMemory = options.allocate != nullptr && options.release != nullptr;
  XmReader in = {&source, source.size < 0 ? 0 : source.size, 0, customMemory ? options.allocate : nullptr,
                 &result};
  if (source.size > MaxSongBytes) {
    RefuseFile(in, LoadTooLarge, "larger than 256 MiB");
    return result;
  }
  SeekTo(in, 0);
  Song* song = static_cast<Song*>(AllocateSongMemory(in, 1, sizeof(Song)));
  if (!song) {
    RefuseOutOfMemory(in);
    return result;
  }
  song->release = customMemory ? options.release : nullptr;
  if (!ParseSong(song, in)) {
    ReleaseSongRecords(song);
    result.notes = 0;
    return result;
  }
  result.song = song;
  return result;
}

LoadResult LoadSongFromSource(const ByteSource& source, const LoadOptions& options) {
  if (source.read == nullptr || source.seek == nullptr || !source.seek(source.handle, 0))
    return {nullptr, LoadCannotOpen, "cannot open", 0};
  return ReadSongFrom(source, options);
}

LoadResult LoadSongFromMemory(const void* data, size_t size, const LoadOptions& options) {
  MemorySource memory = {static_cast<const uint8_t*>(data), 0};
  const ByteSource source = {&memory, data ? int64_t(size) : 0, ReadMemory, SeekMemory};
  return LoadSongFromSource(source, options);
}

bool ReleaseSong(Song* song) {
  if (!song || song->playerCount.load() > 0) return false;
  ReleaseSongRecords(song);
  return true;
}
