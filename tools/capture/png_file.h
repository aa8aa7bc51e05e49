// Writing one RGBA frame as a PNG file.
#pragma once

#include <cstdint>
#include <string>

// rgba holds width * height pixels, top row first. False when the file cannot be written.
bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height);
