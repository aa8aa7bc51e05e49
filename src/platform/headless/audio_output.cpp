// The virtual audio device: a ring, a 32-bit count of played bytes that wraps like a
// real device's, and a position that moves only when the caller says so.
#include "platform/audio_output.h"
#include "platform/headless/virtual_audio.h"
#include "platform/headless/virtual_thread.h"

#include <sched.h>

#include <atomic>
#include <cstring>
#include <ctime>

static std::atomic<bool> failNextOpen;
static std::atomic<bool> deviceOpen;
static std::atomic<bool> devicePlaying;

// Written by AudioOutputStart before devicePlaying is set; read by whoever moves the device.
static int16_t* ring;
static uint32_t ringBytes;
static uint32_t ringOffset;  // play position inside the ring, in bytes

static std::atomic<uint32_t> playedBytes;
static std::atomic<uint32_t> positionReads;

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
  // Counted before the read: VirtualAudioSettle relies on a read that is counted after
  // a move also seeing that move.
  positionReads.fetch_add(1);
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
  uint8_t* out = static_cast<uint8_t*>(played);
  const uint8_t* source = reinterpret_cast<const uint8_t*>(ring);
  uint32_t left = bytes;
  while (left > 0) {
    uint32_t run = ringBytes - ringOffset;
    if (run > left) run = left;
    if (out) {
      memcpy(out, source + ringOffset, run);
      out += run;
    }
    ringOffset += run;
    if (ringOffset == ringBytes) ringOffset = 0;
    left -= run;
  }
  playedBytes.fetch_add(bytes);
  return true;
}

static double SecondsNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

bool VirtualAudioSettle() {
  uint32_t start = positionReads.load();
  double giveUp = SecondsNow() + 2.0;
  while (positionReads.load() - start < 2) {
    if (!devicePlaying || SecondsNow() > giveUp) return false;
    WakeSleepers();
    sched_yield();
  }
  return true;
}
