// The software mixer: a player's voices into a float mix buffer, and float into 16-bit PCM.
#pragma once

#include <cstdint>

struct Player;

// Sets the length of every volume ramp of the player in output frames (128 at 44100 Hz;
// at least 1). Never while MixVoices runs on the player.
void SetRampFrames(Player& player, int32_t frames);

// Adds the next frames of the player's voices 0..63 into out (stereo float pairs), with
// the player's ramp length and inner loops. The player's rendering thread only, between
// ticks; never allocates.
void MixVoices(Player& player, float* out, int32_t frames);

// Rounds (ties to even) and clips 2 * frames floats into signed 16-bit samples.
void ConvertToPcm16(int16_t* dst, const float* src, int32_t frames);

// A gain and a stereo separation (mid and side, side scaled by separation / 100) on
// 2 * frames floats of a mix, before it is rounded; the library's settings.
constexpr float MaxMixGain = 16.0f;
constexpr int32_t MaxStereoSeparation = 200;
bool ShapesMix(float gain, int32_t stereoSeparation);  // false at 1 and 100: nothing to do
void ShapeMix(float* mix, int32_t frames, float gain, int32_t stereoSeparation);
