// The show's canvas with its WebGL context, under the fixed-function layer.
#pragma once

#include <emscripten/html5_webgl.h>

#include <cstdint>

#include "shell/frame_fit.h"
#include "shell/shell.h"

struct ShellWindow {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE glContext;  // 0 until made; current while the show runs
  int32_t layerStarted;                       // the fixed-function layer's shader and buffers exist
  int32_t fullscreen;                         // the page asked the browser for fullscreen
  const char* failure;                        // why the last failing step failed, else null
};

// Here the window is the page's canvas "#show", whose drawing buffer the page keeps at its
// CSS size times the device pixel ratio; fullscreen is the page's business (it must ask
// within the click), so CreateShellWindow makes only the context and starts the layer, and
// keeps both when they already exist. The loading screen is drawn with WebGL and the page
// shows it when the script returns to the browser.

// Before each frame: the frame scaled into the drawing buffer's current size, centred, the
// rest black.
FrameRect PlaceCanvasFrame(const ShellWindow& shell);
