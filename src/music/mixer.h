// The software mixer: voices into the float mix buffer, and float into 16-bit PCM.
#pragma once

#include <cstdint>

// Sets the length of every volume ramp in output frames (128 at 44100 Hz; at least 1).
// PlaySong calls it before the first block; never while MixVoices runs.
void SetRampFrames(int32_t frames);

// Adds the next frames of voiceTable entries 0..63 into out (stereo float pairs).
// Rendering thread only, between ticks; never allocates.
void MixVoices(float* out, int32_t frames);

// Rounds (ties to even) and clips 2 * frames floats into signed 16-bit samples.
void ConvertToPcm16(int16_t* dst, const float* src, int32_t frames);
