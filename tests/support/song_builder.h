// Builds Song records in memory for tests, with the ownership the loader gives them
// (sample data, samples, instruments, cells, patterns and song all from calloc, so
// ReleaseSong releases them), plays them as the loader reads their XM bytes back, and
// drives the sequencer of a test player without an audio device.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "music/player.h"
#include "music/sequencer.h"
#include "music/song.h"

// What a test asks of a sample: its length, loop, tuning and the one value in every frame.
struct SampleShape {
  uint32_t length = 1000;
  uint8_t loopMode = LoopNone;
  uint32_t loopStart = 0;   // ignored without a loop
  uint32_t loopLength = 0;  // ignored without a loop
  uint8_t volume = 64;
  int8_t finetune = 0;
  int32_t panning = 128;
  int8_t relativeNote = 0;
  int16_t frameValue = 1000;  // every frame holds this value
};

// The player the tests of one program drive, made once at 44100 Hz; StartSong starts it.
Player& TestPlayer();
inline SongPosition& TestPosition() { return TestPlayer().position; }

// A song of patternCount patterns of the given rows, played in order 0, 1, ...;
// speed 6, BPM 125, global volume 64.
Song* CreateSong(int16_t channelCount, int32_t patternCount, int32_t rows = 64,
                 uint16_t songFlags = LinearFrequencyTable);
void SetOrders(Song* song, std::initializer_list<uint8_t> orders);
// Gives the pattern a new row count with empty cells; 0 rows leaves it without cells.
void ResizePattern(Song* song, int32_t pattern, int32_t rows);
PatternCell& CellAt(Song* song, int32_t pattern, int32_t row, int32_t channel);
// Appends an instrument whose notes all map to its first sample. The reference stays
// valid until the next AddInstrument.
Instrument& AddInstrument(Song* song, std::initializer_list<SampleShape> samples = {SampleShape{}});

// A built song released at the end of the scope: channels, one instrument whose
// sample is given, and patterns of rows, started and ready for the first tick.
struct ScopedSong {
  Song* song;
  explicit ScopedSong(int16_t channelCount = 1, uint16_t songFlags = LinearFrequencyTable,
                      int32_t patternCount = 1, int32_t rows = 64, SampleShape sample = SampleShape{});
  ~ScopedSong();
  ScopedSong(const ScopedSong&) = delete;
  ScopedSong& operator=(const ScopedSong&) = delete;
  PatternCell& Cell(int32_t row, int32_t channel = 0, int32_t pattern = 0);
  Sample& FirstSample() const;  // the first instrument's first sample
  // Swaps the built song for the one the loader makes of its XM bytes and starts that,
  // so what follows plays what a file holds. False, keeping the built song, where the
  // loader refuses the bytes.
  bool LoadFromXm();
};

// frames frames of song from the start, pulled from a player of their own (44100 Hz).
std::vector<int16_t> RenderSong(const Song* song, int64_t frames, PlayerRules rules = PlayerRules::Show);

// Starts the test player on song: position, voices and channels reset.
void StartSong(Song* song);
// Stops the test player when it plays song, then releases the song.
bool FreeTestSong(Song* song);
void RunTicks(Song* song, int32_t ticks);
// Runs the ticks of one row (its start and its later ticks) and returns read() after each.
template <typename Read>
std::vector<int32_t> CollectOverRow(Song* song, Read read) {
  std::vector<int32_t> values;
  (void)song;
  do {
    SequencerTick(TestPlayer());
    values.push_back(read());
  } while (TestPosition().tick != 0);
  return values;
}
// Plays rowCount row starts and returns the (order, row) of each.
std::vector<std::pair<int32_t, int32_t>> PlayRows(Song* song, int32_t rowCount);
