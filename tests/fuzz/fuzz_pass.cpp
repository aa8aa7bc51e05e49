// libFuzzer target: any bytes through the loader, then one pass measured from an order the
// input's last byte chooses, at a low output rate and within 4 s of song (the bound on
// channel ticks lies beyond that, and is held by the pass tests). Aborts where the
// measurement breaks its own promises: a pass ends with a block, within the limit and one
// block more, and a measurement that stopped early came back or ran out of work.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "music/loader.h"
#include "music/pass.h"

namespace {

constexpr int32_t OutputRate = 8000;
constexpr int64_t LimitFrames = int64_t(OutputRate) * 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Song* song = LoadSongFromMemory(data, size, LoadOptions{}).song;
  if (!song) return 0;
  PlayerSettings settings;
  settings.outputRate = OutputRate;
  const int32_t startOrder = size > 0 ? data[size - 1] % (song->songLength + 1) : 0;
  const PassLength pass = MeasurePass(song, settings, startOrder, LimitFrames);
  const int64_t block = BlockFramesAt(OutputRate);
  if (pass.frames < 0 || pass.frames > LimitFrames + block) abort();
  if (pass.returned && (pass.frames % block != 0 || pass.workLimited)) abort();
  if (!pass.returned && !pass.workLimited && pass.frames < LimitFrames) abort();
  ReleaseSong(song);
  return 0;
}
