// Pitch arithmetic shared by the sequencer and the effects: the period of a note in
// the linear and the Amiga table, and the frequency and mixer step of a period.
#pragma once

#include <cstdint>

#include "music/channels.h"

constexpr int32_t LinearPeriodBase = 7680;   // linear period of note index 0
constexpr int32_t LinearPeriodPerNote = 64;  // linear periods per semitone
constexpr int32_t LowestFrequency = 100;     // Hz; lower frequencies are raised to it
constexpr int32_t AmigaFrequencyConstant = 14317056;

// Period of table note n (0..255) with a signed finetune in the Amiga table: the
// note's own period moved by finetune/128 of the distance to the neighbouring note.
int32_t AmigaPeriod(int32_t note, int32_t finetune);
// Period of realNote with the sample's finetune in the song's table (songFlags).
int32_t NotePeriod(uint8_t realNote, int8_t finetune, uint16_t songFlags);
// Frequency in Hz of period + periodOffset, before the lowest-frequency limit; a
// sum of 0 gives 0. Linear-table results too large for 32 bits saturate.
uint32_t PeriodFrequency(int32_t period, int32_t periodOffset, uint16_t songFlags);
// The voice's 32.32 step for period + periodOffset (the caller skips a sum of 0) at an
// output rate in frames per second.
void SetVoiceStep(Voice& voice, int32_t period, int32_t periodOffset, uint16_t songFlags, int32_t outputRate);
// The step for a frequency in Hz as it is, without the lowest-frequency limit.
void SetVoiceStepOfFrequency(Voice& voice, uint32_t frequency, int32_t outputRate);

// Adds to a period or panning that has no musical limit, saturating at the 32-bit
// range instead of overflowing.
inline int32_t AddSaturated(int32_t value, int32_t delta) {
  int64_t sum = int64_t(value) + delta;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return int32_t(sum);
}
