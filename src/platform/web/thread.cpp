// A page served without cross-origin isolation has no SharedArrayBuffer and so no threads:
// no mixing thread starts, and the page's audio side renders the ring instead, through
// RenderFinishedBlocks after each run it has played.
#include "platform/thread.h"

#include <emscripten.h>

ThreadHandle StartPriorityThread(ThreadFunction) { return nullptr; }

void ReleaseThread(ThreadHandle) {}

// Only a thread's poll sleeps, and there is none; a sleep here could only hold up the page.
void SleepMilliseconds(uint32_t milliseconds) {
  double until = emscripten_get_now() + double(milliseconds);
  while (emscripten_get_now() < until) {
  }
}
