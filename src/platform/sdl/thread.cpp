// The mixing thread on an SDL thread at time-critical priority, and SDL_Delay.
#include "platform/thread.h"

#include <SDL.h>

static int SDLCALL RunThread(void* function) {
  // SDL sets the priority of the calling thread only; a refusal leaves the normal one.
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
  return reinterpret_cast<ThreadFunction>(function)();
}

ThreadHandle StartPriorityThread(ThreadFunction function) {
  return SDL_CreateThread(RunThread, "mixing", reinterpret_cast<void*>(function));
}

void ReleaseThread(ThreadHandle thread) {
  if (thread) SDL_WaitThread(static_cast<SDL_Thread*>(thread), nullptr);
}

void SleepMilliseconds(uint32_t milliseconds) { SDL_Delay(milliseconds); }
