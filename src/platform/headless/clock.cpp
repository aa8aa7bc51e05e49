// A virtual millisecond clock that only the caller moves.
#include "platform/clock.h"
#include "platform/headless/virtual_clock.h"

#include <atomic>

static std::atomic<uint32_t> virtualMilliseconds;

void SetVirtualClock(uint32_t milliseconds) { virtualMilliseconds = milliseconds; }

uint32_t ClockMilliseconds() { return virtualMilliseconds; }
