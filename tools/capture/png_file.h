// Writing one RGBA frame as a PNG file.
#pragma once

#include <cstdint>
#include <string>

// rgba holds width * height pixels, top row first. The file is written under
// PartialPngPath(path) and renamed to path once whole, so path never names half a picture.
// False (errno set, nothing left behind) when the file cannot be written.
bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height);
// Where WritePng writes before the rename: what a process ended mid-write leaves.
std::string PartialPngPath(const std::string& path);
