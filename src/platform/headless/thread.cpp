// Headless threads on POSIX threads, and a sleep that the caller can cut short.
#include "platform/thread.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/headless/deadline.h"
#include "platform/headless/virtual_thread.h"

struct HeadlessThread {
  pthread_t id;
  ThreadFunction function;
};

static std::atomic<bool> failNextStart;

static pthread_mutex_t sleepMutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t sleepCondition = PTHREAD_COND_INITIALIZER;
static uint32_t wakeGeneration;  // guarded by sleepMutex

static void* RunThread(void* argument) {
  static_cast<HeadlessThread*>(argument)->function();
  // Whoever sleeps while waiting for this thread to end notices at once.
  WakeSleepers();
  return nullptr;
}

void VirtualThreadFailNextStart() { failNextStart = true; }

// Tests and tools share the machine with other work, so the thread keeps the normal
// priority here; only the real outputs ask for a time-critical one.
ThreadHandle StartPriorityThread(ThreadFunction function) {
  if (failNextStart.exchange(false)) return nullptr;
  HeadlessThread* thread = static_cast<HeadlessThread*>(calloc(1, sizeof(HeadlessThread)));
  if (!thread) return nullptr;
  thread->function = function;
  if (pthread_create(&thread->id, nullptr, RunThread, thread) != 0) {
    free(thread);
    return nullptr;
  }
  return thread;
}

void ReleaseThread(ThreadHandle handle) {
  if (!handle) return;
  HeadlessThread* thread = static_cast<HeadlessThread*>(handle);
  pthread_join(thread->id, nullptr);
  free(thread);
}

// A wake that comes while the thread is awake ends its next sleep at once, so a poller
// woken during its work does not then sleep through the move it was woken for.
void SleepMilliseconds(uint32_t milliseconds) {
  static thread_local uint32_t seenGeneration;
  timespec deadline = MonotonicDeadline(milliseconds);
  pthread_mutex_lock(&sleepMutex);
  while (seenGeneration == wakeGeneration) {
    if (pthread_cond_clockwait(&sleepCondition, &sleepMutex, CLOCK_MONOTONIC, &deadline) == ETIMEDOUT) break;
  }
  seenGeneration = wakeGeneration;
  pthread_mutex_unlock(&sleepMutex);
}

void WakeSleepers() {
  pthread_mutex_lock(&sleepMutex);
  wakeGeneration += 1;
  pthread_cond_broadcast(&sleepCondition);
  pthread_mutex_unlock(&sleepMutex);
}
