// The headless clock: it stands still until the caller moves it, so a capture is frame-exact.
#pragma once

#include <cstdint>

void SetVirtualClock(uint32_t milliseconds);
