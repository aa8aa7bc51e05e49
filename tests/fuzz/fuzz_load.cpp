// libFuzzer target: any bytes through the loader, then ReleaseSong. Loading alone is cheap, so
// this target spends its whole time on the parser's edges.
#include <cstddef>
#include <cstdint>

#include "music/loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const LoadResult result = LoadSongFromMemory(data, size, LoadOptions{});
  if (result.song) ReleaseSong(result.song);
  return 0;
}
