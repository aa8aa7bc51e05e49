// The off-screen context over Mesa's OSMesa: the frame lives in memory of our own.
#include "platform/headless/osmesa_context.h"

#include <GL/osmesa.h>
#include <stdlib.h>
#include <string.h>

static OSMesaContext context;
static uint8_t* frame;  // bottom row first, as OSMesa draws it

bool CreateOffscreenContext() {
  if (context) return true;
  context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  if (!context) return false;
  frame = static_cast<uint8_t*>(calloc(size_t(FrameWidth) * FrameHeight, 4));
  if (!frame || !OSMesaMakeCurrent(context, frame, GL_UNSIGNED_BYTE, FrameWidth, FrameHeight)) {
    DestroyOffscreenContext();
    return false;
  }
  return true;
}

void DestroyOffscreenContext() {
  if (context) OSMesaDestroyContext(context);
  context = nullptr;
  free(frame);
  frame = nullptr;
}

void ReadOffscreenPixels(uint8_t* rgba) {
  glFinish();
  const size_t rowBytes = size_t(FrameWidth) * 4;
  for (int32_t y = 0; y < FrameHeight; ++y) {
    memcpy(rgba + size_t(y) * rowBytes, frame + size_t(FrameHeight - 1 - y) * rowBytes, rowBytes);
  }
}
