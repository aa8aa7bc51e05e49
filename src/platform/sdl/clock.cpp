// The show clock from SDL's millisecond counter.
#include "platform/clock.h"

#include <SDL.h>

uint32_t ClockMilliseconds() { return SDL_GetTicks(); }
