// The size of the show's frame, which every surface it draws on has: the window's client
// area, the fullscreen display mode, and the off-screen context of the tests and capture.
#pragma once

#include <cstdint>

constexpr int32_t FrameWidth = 1280;
constexpr int32_t FrameHeight = 720;
