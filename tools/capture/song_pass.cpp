// One pass of the carried song, measured over its bytes in the program's data.
#include "song_pass.h"

#include "music/loader.h"
#include "music/memory_file.h"
#include "music/pass.h"

uint64_t SongPassFrames(uint64_t maxFrames) {
  // The carried song: a 64-bit little-endian byte count, then the module.
  uint64_t size = 0;
  for (int i = 0; i < 8; ++i) size |= uint64_t(EmbeddedSong[i]) << (8 * i);
  const LoadResult loaded = LoadSongFromMemory(EmbeddedSong + 8, size_t(size), LoadOptions{});
  if (!loaded.song) return 0;
  const PassLength pass = MeasurePass(loaded.song, PlayerSettings{}, 0, int64_t(maxFrames));
  ReleaseSong(loaded.song);
  const uint64_t frames = uint64_t(pass.frames);
  return frames < maxFrames ? frames : maxFrames;
}
