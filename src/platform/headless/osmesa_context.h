// An off-screen OpenGL context of the show's frame size on Mesa's software renderer,
// for the tests and the capture tool. One context per process; main thread.
#pragma once

#include <cstdint>

#include "platform/frame_size.h"

// RGBA with a 24-bit depth buffer, made current; false when Mesa refuses. Harmless when
// the context already exists.
bool CreateOffscreenContext();
// Releases the context and its frame; harmless when there is none.
void DestroyOffscreenContext();
// Waits for drawing to finish and copies the frame as a viewer sees it: top row first,
// FrameWidth * FrameHeight pixels of red, green, blue, alpha.
void ReadOffscreenPixels(uint8_t* rgba);
