// Thread seam: the one mixing thread and the pauses of its polling loop.
#pragma once

#include <cstdint>

using ThreadFunction = int (*)();
using ThreadHandle = void*;

// Main thread. Starts function on a new thread at the highest priority the platform
// grants; null when no thread could be started.
ThreadHandle StartPriorityThread(ThreadFunction function);
// Main thread, once the thread has said it is done: waits for it to return and
// releases the handle. Null does nothing.
void ReleaseThread(ThreadHandle thread);
// Any thread.
void SleepMilliseconds(uint32_t milliseconds);
