// The channel's periodic effects: vibrato, tremolo and tremor.
#pragma once

#include "music/channels.h"

// |sin| of a 64-step phase, 0..255, as the vibrato and tremolo waves use it.
int32_t WaveSineAmplitude(int32_t phase);
// How far the vibrato moves the period at its phase, by waveform and depth.
int32_t VibratoAmount(const Channel& channel);
// Sets periodOffset from the vibrato phase, waveform and depth, in steps of four periods;
// does not move the phase.
void VibratoOffset(Channel& channel);
// Moves the vibrato phase on by its speed, wrapping within -32..31.
void AdvanceVibrato(Channel& channel);
// Sets volumeOffset from the tremolo phase (kept within 0..64 of volume) and moves the phase.
void Tremolo(Channel& channel);
// Silences this tick while the tremor counter is past its on ticks, then counts on.
void Tremor(Channel& channel);
