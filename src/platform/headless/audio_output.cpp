// The virtual audio device: a ring, a 32-bit count of played bytes that wraps like a
// real device's, and a position that moves only when the caller says so.
#include "platform/audio_output.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>

#include "platform/headless/deadline.h"
#include "platform/headless/virtual_audio.h"
#include "platform/headless/virtual_thread.h"
#include "platform/ring_copy.h"

static std::atomic<bool> failNextOpen;
static std::atomic<bool> deviceOpen;
static std::atomic<bool> devicePlaying;

// Written by AudioOutputStart before devicePlaying is set; read by whoever moves the device.
static int16_t* ring;
static uint32_t ringBytes;
static uint32_t ringOffset;  // play position inside the ring, in bytes

static std::atomic<uint32_t> playedBytes;

// Reads of the position, counted so that VirtualAudioSettle can wait for them.
static pthread_mutex_t readMutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t readCondition = PTHREAD_COND_INITIALIZER;
static uint32_t positionReads;  // guarded by readMutex

void VirtualAudioFailNextOpen() { failNextOpen = true; }

bool VirtualAudioIsOpen() { return deviceOpen; }

bool VirtualAudioIsPlaying() { return devicePlaying; }

const int16_t* VirtualAudioRing() { return devicePlaying ? ring : nullptr; }

uint32_t VirtualAudioRingBytes() { return devicePlaying ? ringBytes : 0; }

bool AudioOutputOpen() {
  if (failNextOpen.exchange(false)) return false;
  deviceOpen = true;
  return true;
}

void AudioOutputStart(int16_t* buffer, uint32_t bytes) {
  if (!deviceOpen || !buffer || bytes == 0) return;
  ring = buffer;
  ringBytes = bytes;
  ringOffset = 0;
  playedBytes = 0;
  devicePlaying = true;
}

uint32_t AudioOutputPlayedBytes() {
  // Counted before the read, so a read counted after a move also sees the move.
  pthread_mutex_lock(&readMutex);
  positionReads += 1;
  pthread_cond_broadcast(&readCondition);
  pthread_mutex_unlock(&readMutex);
  return playedBytes.load();
}

void AudioOutputReset() { devicePlaying = false; }

void AudioOutputClose() {
  devicePlaying = false;
  deviceOpen = false;
  ring = nullptr;
  ringBytes = 0;
}

bool VirtualAudioAdvance(uint32_t bytes, void* played) {
  if (!devicePlaying) return false;
  CopyFromRing(ring, ringBytes, ringOffset, static_cast<uint8_t*>(played), bytes);
  playedBytes.fetch_add(bytes);
  return true;
}

// The poller reads the position, renders what the move finished, sleeps and reads again:
// the second read after the move comes after that render. Each read is followed by a
// wake, so the poller does not wait out its pause between them.
bool VirtualAudioSettle(uint32_t patienceMilliseconds) {
  timespec giveUp = MonotonicDeadline(patienceMilliseconds);
  pthread_mutex_lock(&readMutex);
  uint32_t start = positionReads;
  bool settled = true;
  for (uint32_t woken = ~0u; positionReads - start < 2;) {
    if (woken != positionReads) {
      woken = positionReads;
      WakeSleepers();
    }
    if (!devicePlaying ||
        pthread_cond_clockwait(&readCondition, &readMutex, CLOCK_MONOTONIC, &giveUp) == ETIMEDOUT) {
      settled = positionReads - start >= 2;
      break;
    }
  }
  pthread_mutex_unlock(&readMutex);
  return settled;
}
