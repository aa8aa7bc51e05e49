// Vibrato, tremolo and tremor: per-tick offsets from a phase that the channel keeps.
#include "music/oscillators.h"

#include <cmath>

namespace {

// A little below pi/64 on purpose: phase 16 then gives 255, not 256.
constexpr double WaveSineStep = 0.049087375;

// The sign of the sine is dropped, so callers take the direction from the sign of the phase. Phase
// 8 gives 181.
int32_t SineAmplitude(int32_t phase) {
  return int32_t(std::fabs(std::sin(double(phase) * 2.0 * WaveSineStep)) * 256.0);
}

// Phase plus speed, kept within -32..31 as the trackers' 64-step waves do.
int8_t AdvancePhase(int8_t phase, uint8_t speed) {
  // The sum wraps to eight bits first. From 30, a speed of 4 gives 34, which folds to -30.
  int32_t next = int8_t(uint8_t(phase + speed));
  if (next > 31) next -= 64;
  return int8_t(next);
}

}  // namespace

int32_t WaveSineAmplitude(int32_t phase) { return SineAmplitude(phase); }

int32_t VibratoAmount(const Channel& channel) {
  const int32_t phase = channel.vibratoPosition;
  int32_t amplitude = 255;
  switch (channel.waveforms & 3) {
    case 0: amplitude = SineAmplitude(phase); break;
    // The magnitude climbs from 0 to 248 over phases 0 to 31, then falls from 255 at -32 to 7 at
    // -1.
    case 1: amplitude = phase >= 0 ? (phase * 8) & 255 : 255 - ((phase * 8) & 255); break;
    default: break;  // square
  }
  return (channel.vibratoDepth * amplitude) >> 5;
}

void VibratoOffset(Channel& channel) {
  // Clearing the low two bits before the sign is applied keeps both directions equal: depth 4 at
  // phase 16 gives 31, so the offset is -28.
  const int32_t amount = VibratoAmount(channel) & ~3;
  channel.periodOffset = channel.vibratoPosition >= 0 ? -amount : amount;
  channel.updateFlags |= UpdatePitch;
}

void AdvanceVibrato(Channel& channel) {
  channel.vibratoPosition = AdvancePhase(channel.vibratoPosition, channel.vibratoSpeed);
}

void Tremolo(Channel& channel) {
  const int32_t phase = channel.tremoloPosition;
  int32_t amplitude = 255;
  switch ((channel.waveforms >> 4) & 3) {
    case 1: amplitude = phase >= 0 ? (phase & 31) * 8 : 255 - (phase & 31) * 8; break;
    case 2: break;  // square
    // Waveform 3 lands here as a sine, whereas vibrato treats it as square.
    default: amplitude = SineAmplitude(phase); break;
  }
  int32_t amount = (channel.tremoloDepth * amplitude) >> 6;
  if (phase >= 0) {
    // The offset is cut so that volume plus offset stops at 64: volume 60 with amount 15 gets 4.
    channel.volumeOffset = channel.volume + amount > 64 ? 64 - channel.volume : amount;
  } else {
    channel.volumeOffset = amount > channel.volume ? -channel.volume : -amount;
  }
  channel.tremoloPosition = AdvancePhase(channel.tremoloPosition, channel.tremoloSpeed);
  channel.updateFlags |= UpdateVolume;
}

void Tremor(Channel& channel) {
  // Testing before counting makes tremorOn 2 and tremorOff 1 give two ticks untouched and one
  // silent.
  if (channel.tremorCounter >= channel.tremorOn) channel.volumeOffset = -channel.volume;
  channel.tremorCounter += 1;
  if (channel.tremorCounter >= channel.tremorOn + channel.tremorOff) channel.tremorCounter = 0;
  channel.updateFlags |= UpdateVolume;
}
