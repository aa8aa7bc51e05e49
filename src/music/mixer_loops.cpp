// The choice of the form of the inner loops that MixVoices uses.
#include "music/mixer_loops.h"

namespace {

// The forms a processor runs beyond SSE2, asked of it at run time on the Linux build
// only (the Windows build must run on any SSE2 processor and stays small).
bool ProcessorHasAvx2() {
#if defined(__x86_64__) && defined(__linux__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

bool ProcessorHasAvx512() {
#if defined(__x86_64__) && defined(__linux__)
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512bw");
#else
  return false;
#endif
}

}  // namespace

int32_t ListMixerLoops(const MixerLoops** loops, int32_t capacity) {
  const MixerLoops* available[4];
  int32_t count = 0;
  if (ProcessorHasAvx512()) available[count++] = &Avx512MixerLoops;
  if (ProcessorHasAvx2()) available[count++] = &Avx2MixerLoops;
#if defined(__SSE2__)
  available[count++] = &Sse2MixerLoops;
#else
  available[count++] = &PlainMixerLoops;
#endif
  if (count > capacity) count = capacity > 0 ? capacity : 0;
  for (int32_t i = 0; i < count; ++i) loops[i] = available[i];
  return count;
}

const MixerLoops* WidestMixerLoops() {
  const MixerLoops* widest = nullptr;
  ListMixerLoops(&widest, 1);
  return widest;
}
