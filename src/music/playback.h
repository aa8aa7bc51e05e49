// Playback: the song rendered block by block into a looping ring that the audio
// output plays, and the song position of the block that is heard now.
#pragma once

#include <atomic>
#include <cstdint>

#include "music/song.h"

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

// The song now playing, or null; the loader frees a song without stopping another one.
Song* PlayingSong();
// True while the mixing thread renders a block.
bool RenderingBlock();

// Renders ring block writeBlock and advances it. PlaySong and the mixing thread only.
void RenderBlock();
// Renders again, in ring order, every block the output has finished since the last call,
// never the one it plays; nothing while stopped. The mixing thread calls it on every poll;
// where there is no thread (the web page) the audio side calls it after each run it played.
void RenderFinishedBlocks();
// The mixing thread's function.
int MixingThread();
