// The web clock's one knob: a page that steps the show frame by frame holds the clock at the
// song time of each frame, as the headless capture does. Main thread.
#pragma once

#include <cstdint>

// From now on ClockMilliseconds answers milliseconds until the next call.
void HoldClockAt(uint32_t milliseconds);
