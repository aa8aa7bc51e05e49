// A dry run of the sequencer, tick by tick, with no mixing.
#include "song_pass.h"

#include "music/loader.h"
#include "music/memory_file.h"
#include "music/sequencer.h"
#include "music/song_file.h"

uint64_t SongPassFrames(uint64_t maxFrames) {
  SetFileCallbacks(MemoryOpen, MemoryClose, MemoryRead, MemorySeek, MemoryTell);
  Song* song = LoadSong("song.xm");
  if (!song) return 0;
  ResetSongPosition(song);
  ResetChannelsAndVoices(song);
  bool heard[256] = {};
  int32_t lastOrder = -1;
  uint64_t frames = 0;
  while (frames < maxFrames) {
    const bool rowStart = song->tick == 0;
    song->tickCallback(song);
    if (rowStart && song->order != lastOrder) {
      // Back in an order heard before: the song's return to its restart position, or a
      // jump back. Loops within one order are part of the pass.
      const int32_t order = song->order & 0xFF;
      if (heard[order]) break;
      heard[order] = true;
      lastOrder = song->order;
    }
    frames += uint64_t(song->samplesPerTick);
  }
  FreeSong(song);
  return frames < maxFrames ? frames : maxFrames;
}
