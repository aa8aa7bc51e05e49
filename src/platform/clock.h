// Clock seam: a 32-bit millisecond counter that wraps. Main thread.
#pragma once

#include <cstdint>

uint32_t ClockMilliseconds();
