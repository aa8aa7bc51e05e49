// Writing 16-bit stereo PCM as a WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// samples: left, right, left, right... False when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate);
