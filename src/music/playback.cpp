// Playback: a ring of blocks that the audio output loops, the mixing thread that
// renders every block the output has finished, and the position of the block heard now.
#include "music/playback.h"

#include <cstdlib>

#include "music/channels.h"
#include "music/mixer.h"
#include "music/sequencer.h"
#include "music/song_file.h"
#include "platform/audio_output.h"
#include "platform/thread.h"

// The player plays one song at a time; all of its state is here.
static int32_t writeBlock;
static std::atomic<int32_t> audibleBlock;
static Song* currentSong;
static SyncEntry* syncTable;
static int16_t* ringBuffer;
static void* mixAllocation;
static float* mixBuffer;
static ThreadHandle mixingThread;

static std::atomic<uint8_t> stopRequested;
static std::atomic<uint8_t> renderingBlock;
static std::atomic<uint8_t> threadDone{1};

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
  Song* song = currentSong;
  int32_t base = writeBlock * RingBlockFrames;
  float* mix = mixBuffer + base * 2;
  for (int32_t i = 0; i < RingBlockFrames * 2; ++i) mix[i] = 0.0f;

  int32_t done = 0;
  int32_t left = song->tickSamplesLeft;
  while (done < RingBlockFrames) {
    if (left <= 0) {
      song->tickCallback(song);
      left = song->samplesPerTick;
      // A tempo that gives no whole frame per tick would never let the block end.
      if (left < 1) left = 1;
    }
    int32_t run = left;
    if (run > RingBlockFrames - done) run = RingBlockFrames - done;
    MixVoices(mix + done * 2, run);
    done += run;
    left -= run;
  }
  syncTable[writeBlock].order = uint8_t(song->order);
  syncTable[writeBlock].row = uint8_t(song->row);
  song->tickSamplesLeft = left;
  ConvertToPcm16(ringBuffer + base * 2, mix, RingBlockFrames);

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
  threadDone = 0;
  while (!stopRequested) {
    RenderFinishedBlocks();
    SleepMilliseconds(5);
  }
  threadDone = 1;
  return 0;
}

bool PlaySong(Song* song) {
  if (!song) return false;
  StopSong(song);
  if (!FileCallbacksInstalled()) return false;

  SetRampFrames(OutputRate * 128 / 44100);

  ResetChannelsAndVoices(song);
  ResetSongPosition(song);
  currentSong = song;

  syncTable = static_cast<SyncEntry*>(calloc(size_t(RingBlockCount), sizeof(SyncEntry)));
  if (!syncTable) return false;
  if (!AudioOutputOpen()) return false;

  ringBuffer = static_cast<int16_t*>(calloc(size_t(RingFrames), OutputFrameBytes));
  mixAllocation = calloc(size_t(RingFrames) * 8 + 256, 1);
  if (!ringBuffer || !mixAllocation) {
    // Without its buffers the player would render through null pointers.
    StopSong(song);
    return false;
  }
  mixBuffer = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(mixAllocation) + 15) & ~uintptr_t(15));

  do {
    RenderBlock();
  } while (writeBlock != 0);

  AudioOutputStart(ringBuffer, RingBytes);
  lastPlayedBytes = 0;
  ringPlayOffset = 0;
  stopRequested = 0;
  // Cleared here rather than only by the thread, so that a StopSong right after this
  // call waits for a thread that has not yet begun to run.
  threadDone = 0;
  mixingThread = StartPriorityThread(MixingThread);
  if (!mixingThread) threadDone = 1;
  return true;
}

bool StopSong(Song* song) {
  if (!song) return false;
  stopRequested = 1;
  while (renderingBlock) {
  }
  if (mixingThread) {
    while (!threadDone) SleepMilliseconds(10);
    ReleaseThread(mixingThread);
    mixingThread = nullptr;
  }
  free(mixAllocation);
  mixAllocation = nullptr;
  mixBuffer = nullptr;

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
