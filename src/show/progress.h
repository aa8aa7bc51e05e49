// How the start-up sequence reports progress (0..200) without knowing how it is shown.
#pragma once

#include <cstdint>

struct ProgressCallback {
  void* userData;                                     // handed back unchanged
  int32_t (*report)(void* userData, int32_t progress);  // result ignored
};
