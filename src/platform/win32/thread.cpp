// The mixing thread on a Win32 thread at time-critical priority, and Sleep.
#include "platform/thread.h"

#include <windows.h>

// Windows starts a thread on a 4-byte aligned stack; the mixer's SSE code wants 16.
__attribute__((force_align_arg_pointer)) static DWORD WINAPI RunThread(LPVOID function) { return DWORD(reinterpret_cast<ThreadFunction>(function)()); }

ThreadHandle StartPriorityThread(ThreadFunction function) {
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, RunThread, reinterpret_cast<LPVOID>(function), 0, &id);
  if (thread) SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
  return thread;
}

void ReleaseThread(ThreadHandle thread) {
  if (!thread) return;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

void SleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }
