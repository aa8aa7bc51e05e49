// The player's fixed output settings.
#pragma once

#include <cstdint>

constexpr int32_t outputRate = 44100;   // Hz, 16-bit stereo
constexpr int32_t bufferLength = 1000;  // ms; the ring holds about twice this
