// The show's playback: one process-wide player, a ring of blocks that the audio output
// loops, the mixing thread that renders every block the output has finished, and the
// position of the block heard now.
#include "music/playback.h"

#include <cstdlib>

#include "music/loader.h"
#include "music/song_file.h"
#include "platform/audio_output.h"
#include "platform/thread.h"

// The show plays one song at a time; all of its state is here.
static Player player;
static int32_t writeBlock;
static std::atomic<int32_t> audibleBlock;
static Song* currentSong;
static SyncEntry* syncTable;
static int16_t* ringBuffer;
static ThreadHandle mixingThread;

static std::atomic<uint8_t> stopRequested;
static std::atomic<uint8_t> renderingBlock;
// Zero until a thread is started, so that the show's state needs no initialised data.
static std::atomic<uint8_t> threadRunning;

// The block the output is playing, followed from its 32-bit byte count. The count
// wraps at 2^32, which is no multiple of the ring, so the position inside the ring
// moves by the difference of successive counts instead of being taken modulo.
static uint32_t lastPlayedBytes;
static uint32_t ringPlayOffset;  // bytes, 0 .. RingBytes - 1

static int32_t PlayingBlock() {
  uint32_t played = AudioOutputPlayedBytes();
  uint32_t moved = played - lastPlayedBytes;
  lastPlayedBytes = played;
  ringPlayOffset += moved % RingBytes;
  if (ringPlayOffset >= RingBytes) ringPlayOffset -= RingBytes;
  return int32_t(ringPlayOffset / RingBlockBytes);
}

void RenderBlock() {
  RenderFrames(player, ringBuffer + writeBlock * RingBlockFrames * 2, RingBlockFrames);
  // The position of the block's last tick, as GetPlayerPosition gives it.
  syncTable[writeBlock].order = uint8_t(player.runOrder);
  syncTable[writeBlock].row = uint8_t(player.runRow);
  writeBlock += 1;
  if (writeBlock == RingBlockCount) writeBlock = 0;
}

void RenderFinishedBlocks() {
  if (!ringBuffer) return;
  int32_t playing = PlayingBlock();
  while (writeBlock != playing) {
    renderingBlock = 1;
    // The queries move on before the finished block takes the entry of the block a
    // ring later; otherwise they would report, for a moment, a position two seconds ahead.
    int32_t next = audibleBlock + 1;
    audibleBlock = next == RingBlockCount ? 0 : next;
    RenderBlock();
    renderingBlock = 0;
  }
}

int MixingThread() {
  threadRunning = 1;
  while (!stopRequested) {
    RenderFinishedBlocks();
    SleepMilliseconds(5);
  }
  threadRunning = 0;
  return 0;
}

bool PlaySong(Song* song) {
  if (!song) return false;
  StopSong(song);
  if (!FileCallbacksInstalled()) return false;

  PlayerSettings settings;
  settings.outputRate = OutputRate;
  const TickHook hook = player.tickHook;
  void* hookUser = player.tickHookUser;
  InitShowPlayer(player, settings);
  player.tickHook = hook;
  player.tickHookUser = hookUser;
  StartPlayer(player, song);
  currentSong = song;

  syncTable = static_cast<SyncEntry*>(calloc(size_t(RingBlockCount), sizeof(SyncEntry)));
  if (!syncTable) return false;
  if (!AudioOutputOpen()) return false;

  ringBuffer = static_cast<int16_t*>(calloc(size_t(RingFrames), OutputFrameBytes));
  if (!ringBuffer) {
    // Without its ring the player would render through a null pointer.
    StopSong(song);
    return false;
  }

  do {
    RenderBlock();
  } while (writeBlock != 0);

  AudioOutputStart(ringBuffer, RingBytes);
  lastPlayedBytes = 0;
  ringPlayOffset = 0;
  stopRequested = 0;
  // Set here rather than only by the thread, so that a StopSong right after this call
  // waits for a thread that has not yet begun to run.
  threadRunning = 1;
  mixingThread = StartPriorityThread(MixingThread);
  if (!mixingThread) threadRunning = 0;
  return true;
}

bool StopSong(Song* song) {
  if (!song) return false;
  stopRequested = 1;
  while (renderingBlock) {
  }
  if (mixingThread) {
    while (threadRunning) SleepMilliseconds(10);
    ReleaseThread(mixingThread);
    mixingThread = nullptr;
  }
  StopPlayer(player);
  AudioOutputReset();
  AudioOutputClose();
  free(ringBuffer);
  ringBuffer = nullptr;

  currentSong = nullptr;
  free(syncTable);
  syncTable = nullptr;
  writeBlock = 0;
  audibleBlock = 0;
  return true;
}

// Read again when the audible block moved meanwhile: the block read may have been
// rendered over, for a ring later, between the two loads.
static uint32_t AudibleEntry(std::atomic<uint8_t> SyncEntry::*field) {
  int32_t block;
  uint8_t value;
  do {
    block = audibleBlock;
    value = syncTable[block].*field;
  } while (block != audibleBlock);
  return value;
}

uint32_t GetSongOrder(Song* song) {
  if (!song || !syncTable) return 0;
  return AudibleEntry(&SyncEntry::order);
}

uint32_t GetSongRow(Song* song) {
  if (!song || !syncTable) return 0;
  return AudibleEntry(&SyncEntry::row);
}

Song* PlayingSong() { return currentSong; }

void SetShowTickHook(TickHook hook, void* user) {
  player.tickHook = hook;
  player.tickHookUser = user;
}

// Loading for the show, through the process-wide file callbacks.
Song* LoadSong(const char* name) {
  SongFile* file = SongFileOpen(name);
  if (!file) return nullptr;
  const LoadResult result = ReadSongFrom(SongFileSource(file), LoadOptions{});
  SongFileClose(file);
  return result.song;
}

bool FreeSong(Song* song) {
  if (!song) return false;
  // Stopped first so that the mixing thread never reads a released song; freeing
  // another song leaves the music playing.
  if (song == currentSong) StopSong(song);
  return ReleaseSong(song);
}
