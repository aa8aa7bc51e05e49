// The show clock from the multimedia timer.
#include "platform/clock.h"

#include <windows.h>
#include <mmsystem.h>

uint32_t ClockMilliseconds() { return timeGetTime(); }
