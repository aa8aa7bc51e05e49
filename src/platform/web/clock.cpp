// The page's millisecond clock, or a held time while the page steps the show itself.
#include "platform/clock.h"

#include <emscripten.h>

#include "platform/web/page_clock.h"

static bool held;
static uint32_t heldMilliseconds;

void HoldClockAt(uint32_t milliseconds) {
  held = true;
  heldMilliseconds = milliseconds;
}

uint32_t ClockMilliseconds() {
  if (held) return heldMilliseconds;
  // Milliseconds since the page loaded; the counter wraps like the other platforms' clocks.
  return uint32_t(uint64_t(emscripten_get_now()));
}
