// Song records built in memory for the sequencer and effect tests.
#include "support/song_builder.h"

#include <cstdlib>
#include <cstring>

#include "music/loader.h"
#include "music/sequencer.h"
#include "support/song_xm.h"

namespace {

// Builds songs in zeroed memory from calloc and plays them on one shared test player or, for whole
// renders, on a separate one. CreateSong lays out patterns and orders, AddInstrument and CellAt
// fill them in, and StartSong has to come before RunTicks or PlayRows, which step the shared
// player and ignore their song argument. ScopedSong chains these steps and releases the song when
// it goes out of scope. The builders lean on the zeroing: a pointer not yet set is null and a
// count starts at 0.
void* AllocateSongMemory(size_t count, size_t size) { return calloc(count, size); }
void ReleaseSongMemory(void* block) { free(block); }

Sample* CreateSample(const SampleShape& shape) {
  Sample* sample = static_cast<Sample*>(AllocateSongMemory(1, sizeof(Sample)));
  sample->length = shape.length;
  sample->loopMode = shape.loopMode;
  // Without a loop the shape's loop fields are dropped and the range spans the whole sample:
  // length 1000 gives start 0 and loop length 1000.
  if (shape.loopMode == LoopNone) {
    sample->loopStart = 0;
    sample->loopLength = shape.length;
  } else {
    sample->loopStart = shape.loopStart;
    sample->loopLength = shape.loopLength;
  }
  sample->volume = shape.volume;
  sample->finetune = shape.finetune;
  sample->panning = shape.panning;
  sample->bits = 16;
  sample->relativeNote = shape.relativeNote;
  if (shape.length > 0) {
    // The SampleGuardFrames extra frames keep calloc's zeros, since the loop below fills only the
    // first length frames. A zero length leaves data null.
    sample->data =
        static_cast<int16_t*>(AllocateSongMemory(shape.length + SampleGuardFrames, sizeof(int16_t)));
    for (uint32_t i = 0; i < shape.length; ++i) sample->data[i] = shape.frameValue;
  }
  return sample;
}

}  // namespace

Song* CreateSong(int16_t channelCount, int32_t patternCount, int32_t rows, uint16_t songFlags) {
  Song* song = static_cast<Song*>(AllocateSongMemory(1, sizeof(Song)));
  // Set before the patterns are sized, because ResizePattern multiplies the rows by it.
  song->channelCount = channelCount;
  song->songFlags = songFlags;
  song->defaultSpeed = 6;
  song->defaultBpm = 125;
  song->initialGlobalVolume = 64;
  song->patternCount = patternCount;
  song->usedPatternCount = patternCount;
  // Asks for at least one record, as calloc may return null for a count of zero.
  song->patterns =
      static_cast<Pattern*>(AllocateSongMemory(size_t(patternCount > 0 ? patternCount : 1), sizeof(Pattern)));
  for (int32_t p = 0; p < patternCount; ++p) ResizePattern(song, p, rows);
  song->songLength = int16_t(patternCount);
  for (int32_t o = 0; o < patternCount && o < 256; ++o) song->orderTable[o] = uint8_t(o);
  return song;
}

void SetOrders(Song* song, std::initializer_list<uint8_t> orders) {
  memset(song->orderTable, 0, sizeof(song->orderTable));
  int32_t length = 0;
  for (uint8_t pattern : orders) song->orderTable[length++] = pattern;
  song->songLength = int16_t(length);
}

void ResizePattern(Song* song, int32_t pattern, int32_t rows) {
  Pattern& target = song->patterns[pattern];
  // Null when CreateSong calls this, which free accepts. On a later resize the old cells go, and
  // references taken from CellAt go with them.
  ReleaseSongMemory(target.cells);
  target.rows = rows;
  const size_t cells = size_t(rows) * size_t(song->channelCount > 0 ? song->channelCount : 0);
  target.cells =
      cells > 0 ? static_cast<PatternCell*>(AllocateSongMemory(cells, sizeof(PatternCell))) : nullptr;
}

// Cells lie row after row: with 4 channels, row 2, channel 1 is cell 2 * 4 + 1 = 9. Row and
// channel must lie within the pattern.
PatternCell& CellAt(Song* song, int32_t pattern, int32_t row, int32_t channel) {
  return song->patterns[pattern].cells[row * song->channelCount + channel];
}

Instrument& AddInstrument(Song* song, std::initializer_list<SampleShape> samples) {
  const int32_t count = song->instrumentCount + 1;
  // Grown by copying, as the song's memory has no reallocation.
  Instrument* grown = static_cast<Instrument*>(AllocateSongMemory(size_t(count), sizeof(Instrument)));
  // A shallow copy: the new array takes over the sample pointers, so only the old array is freed,
  // not the samples.
  if (song->instruments) memcpy(grown, song->instruments, sizeof(Instrument) * size_t(count - 1));
  ReleaseSongMemory(song->instruments);
  song->instruments = grown;
  Instrument& instrument = song->instruments[count - 1];
  for (const SampleShape& shape : samples) {
    if (instrument.sampleCount == MaxSamplesPerInstrument) break;
    instrument.samples[instrument.sampleCount++] = CreateSample(shape);
  }
  for (int32_t s = instrument.sampleCount; s < MaxSamplesPerInstrument; ++s)
    instrument.samples[s] = nullptr;
  song->instrumentCount = int16_t(count);
  return instrument;
}

Player& TestPlayer() {
  // Made once and never freed: the tests of a program share it, as they shared the
  // process-wide tables before.
  static Player* player = [] {
    Player* made = static_cast<Player*>(calloc(1, sizeof(Player)));
    InitPlayer(*made, PlayerSettings{});
    return made;
  }();
  return *player;
}

std::vector<int16_t> RenderSong(const Song* song, int64_t frames, PlayerRules rules) {
  std::vector<int16_t> pcm;
  Player* player = static_cast<Player*>(calloc(1, sizeof(Player)));
  if (player == nullptr) return pcm;
  PlayerSettings settings;
  settings.rules = rules;
  InitPlayer(*player, settings);
  if (StartPlayer(*player, song)) {
    pcm.resize(size_t(frames) * 2);
    for (int64_t done = 0; done < frames;) {
      // Cuts the render into blocks whose size fits int32_t: 100000 frames become 65536, then
      // 34464. The buffer offset is doubled because a frame is two values.
      const int32_t count = int32_t(frames - done < 65536 ? frames - done : 65536);
      RenderFrames(*player, pcm.data() + done * 2, count);
      done += count;
    }
  }
  StopPlayer(*player);
  free(player);
  return pcm;
}

void StartSong(Song* song) { StartPlayer(TestPlayer(), song); }

bool FreeTestSong(Song* song) {
  // The player has to let go of the song before its memory is released; a song it isn't playing
  // leaves it running.
  if (song != nullptr && TestPlayer().song == song) StopPlayer(TestPlayer());
  return ReleaseSong(song);
}

void RunTicks(Song*, int32_t ticks) {
  for (int32_t t = 0; t < ticks; ++t) SequencerTick(TestPlayer());
}

std::vector<std::pair<int32_t, int32_t>> PlayRows(Song*, int32_t rowCount) {
  std::vector<std::pair<int32_t, int32_t>> rows;
  SongPosition& position = TestPosition();
  while (int32_t(rows.size()) < rowCount) {
    // Read before the tick, which moves the counter on. At speed 6 one tick in six is recorded,
    // and the loop ends on the last row's first tick, leaving that row's other ticks to the next
    // call.
    const bool rowStart = position.tick == 0;
    SequencerTick(TestPlayer());
    if (rowStart) rows.emplace_back(position.order, position.row);
  }
  return rows;
}

ScopedSong::ScopedSong(int16_t channelCount, uint16_t songFlags, int32_t patternCount, int32_t rows,
                       SampleShape sample)
    : song(CreateSong(channelCount, patternCount, rows, songFlags)) {
  AddInstrument(song, {sample});
  StartSong(song);
}

ScopedSong::~ScopedSong() { FreeTestSong(song); }

PatternCell& ScopedSong::Cell(int32_t row, int32_t channel, int32_t pattern) {
  return CellAt(song, pattern, row, channel);
}

Sample& ScopedSong::FirstSample() const { return *const_cast<Sample*>(song->instruments[0].samples[0]); }

bool ScopedSong::LoadFromXm() {
  // Loaded while the built song still exists, since its records are the source of the bytes. After
  // the swap, references from Cell or FirstSample point into released memory.
  Song* loaded = LoadedFromXm(song);
  if (loaded == nullptr) return false;
  FreeTestSong(song);
  song = loaded;
  StartSong(song);
  return true;
}
