// The show's playback: one process-wide player, its song rendered block by block into a
// looping ring that the audio output plays, the song position of the block that is heard
// now, and the show's loading through the installed file callbacks.
#pragma once

#include <atomic>
#include <cstdint>

#include "music/player.h"
#include "music/song.h"
#include "platform/audio_output.h"

// The ring the output loops: blocks of 20 ms of frames rounded up to a multiple of 4
// (884 at 44100 Hz), and as many as make twice BufferLength of sound, the latency
// between rendering a block and hearing it.
constexpr int32_t BufferLength = 1000;  // ms
constexpr int32_t RingBlockFrames = (OutputRate * 20 / 1000 + 3) & ~3;
constexpr int32_t RingBlockCount = BufferLength / 20 * 2;
constexpr int32_t RingFrames = RingBlockCount * RingBlockFrames;
constexpr uint32_t RingBlockBytes = uint32_t(RingBlockFrames) * OutputFrameBytes;
constexpr uint32_t RingBytes = uint32_t(RingFrames) * OutputFrameBytes;

// The order and row recorded for one ring block when it was rendered.
struct SyncEntry {
  std::atomic<uint8_t> order;
  std::atomic<uint8_t> row;
};

// Main thread. False for a null song, missing file callbacks or no output device.
bool PlaySong(Song* song);
// Main thread. Ends the mixing thread, releases the ring and closes the device.
bool StopSong(Song* song);
// Main thread, any time: the position of the block now audible (0..255).
uint32_t GetSongOrder(Song* song);
uint32_t GetSongRow(Song* song);

// The song now playing, or null.
Song* PlayingSong();

// Main thread, while stopped: a hook the show's player calls after every tick, kept
// across PlaySong; tests only.
void SetShowTickHook(TickHook hook, void* user);

// Main thread. Opens name through the installed file callbacks; null when there are
// none, when it cannot be opened or when it is refused.
Song* LoadSong(const char* name);
// Main thread. Stops playback first when this song is playing, then releases it; false
// for a null song.
bool FreeSong(Song* song);

// Renders ring block writeBlock and advances it. PlaySong and the mixing thread only.
void RenderBlock();
// Renders again, in ring order, every block the output has finished since the last call,
// never the one it plays; nothing while stopped. The mixing thread calls it on every poll;
// where there is no thread (the web page) the audio side calls it after each run it played.
void RenderFinishedBlocks();
// The mixing thread's function.
int MixingThread();
