// The software mixer: voices into the float mix buffer, and float into 16-bit PCM.
#pragma once

#include <cstdint>

// Volume ramp length in output frames and its inverse; PlaySong sets them.
extern int32_t rampFrames;
extern float rampFramesInverse;

// Adds the next frames of voiceTable entries 0..63 into out (stereo float pairs).
// Rendering thread only, between ticks; never allocates.
void MixVoices(float* out, int32_t frames);

// Rounds (ties to even) and clips 2 * frames floats into signed 16-bit samples.
void ConvertToPcm16(int16_t* dst, const float* src, int32_t frames);
