// The size of the show's frame: the Windows window's client area and fullscreen display mode,
// and the off-screen context of the tests and capture. The Linux window and the web page scale
// the frame into drawables of their own sizes.
#pragma once

#include <cstdint>

constexpr int32_t FrameWidth = 1280;
constexpr int32_t FrameHeight = 720;
