// The waveOut device with one looping header over the whole ring.
#include "platform/audio_output.h"

#include <windows.h>
// mmsystem.h needs the types of windows.h.
#include <mmsystem.h>

static HWAVEOUT device;
static WAVEHDR waveHeader;
static bool headerPrepared;

bool AudioOutputOpen() {
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = OutputRate;
  format.nAvgBytesPerSec = OutputRate * OutputFrameBytes;
  format.nBlockAlign = OutputFrameBytes;
  format.wBitsPerSample = 16;
  format.cbSize = 0;
  HWAVEOUT opened = nullptr;
  if (waveOutOpen(&opened, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return false;
  device = opened;
  return true;
}

void AudioOutputStart(int16_t* ring, uint32_t bytes) {
  if (!device) return;
  waveHeader = {};
  waveHeader.lpData = reinterpret_cast<LPSTR>(ring);
  waveHeader.dwBufferLength = bytes;
  waveHeader.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
  waveHeader.dwLoops = 0xFFFFFFFF;
  waveOutPrepareHeader(device, &waveHeader, sizeof(WAVEHDR));
  headerPrepared = true;
  // The device starts at the ring's first frame and loops it without end.
  waveOutWrite(device, &waveHeader, sizeof(WAVEHDR));
}

uint32_t AudioOutputPlayedBytes() {
  MMTIME time = {};
  time.wType = TIME_BYTES;
  waveOutGetPosition(device, &time, sizeof(MMTIME));
  return time.u.cb;
}

void AudioOutputReset() {
  if (device) waveOutReset(device);
}

void AudioOutputClose() {
  if (!device) return;
  if (headerPrepared) waveOutUnprepareHeader(device, &waveHeader, sizeof(WAVEHDR));
  headerPrepared = false;
  waveOutClose(device);
  device = nullptr;
}
