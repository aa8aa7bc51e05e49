// libFuzzer target: any bytes through the loader, then FreeSong. Loading alone is cheap, so
// this target spends its whole time on the parser's edges.
#include <cstddef>
#include <cstdint>

#include "music/loader.h"
#include "music/test_loader_fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstallBytes(data, size);
  Song* song = LoadSong("fuzz input");
  if (song) FreeSong(song);
  return 0;
}
