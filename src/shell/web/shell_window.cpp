// Making the canvas's WebGL 1 context current and starting the fixed-function layer on it.
#include "shell/web/shell_window.h"

#include "platform/web/gl_layer.h"
#include "shell/frame_placement.h"

namespace {

// Brings up the canvas's WebGL context and the layer above it in steps, each recorded in
// ShellWindow as it succeeds. A repeated CreateShellWindow therefore skips what exists, and
// DestroyShellWindow undoes only what was recorded.
constexpr const char* canvasSelector = "#show";

}  // namespace

int32_t CreateShellWindow(ShellWindow& shell) {
  shell.failure = nullptr;
  if (!shell.glContext) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;  // the overlays' alpha must not show the page through the picture
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;  // as the off-screen show draws, so captures compare
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvasSelector, &attributes);
    // Failure comes back as zero or a negative code, so testing for zero alone would miss errors.
    if (context <= 0) {
      shell.failure = "the browser gives this page no WebGL context (WebGL is off or not supported)";
      return 0;
    }
    // Stored before the later steps, so that DestroyShellWindow can release the context if one of
    // them fails.
    shell.glContext = context;
  }
  if (emscripten_webgl_make_context_current(shell.glContext) != EMSCRIPTEN_RESULT_SUCCESS) {
    shell.failure = "the WebGL context cannot be made current";
    return 0;
  }
  if (!shell.layerStarted) {
    const char* reason = StartGlLayer();
    if (reason) {
      shell.failure = reason;
      return 0;
    }
    shell.layerStarted = 1;
  }
  return 1;
}

// Without a failure this gives an empty text, never null, because AppendText reads up to the NUL.
const char* ShellWindowFailure(const ShellWindow& shell) { return shell.failure ? shell.failure : ""; }

FrameRect PlaceCanvasFrame(const ShellWindow& shell) {
  int width = 0, height = 0;
  emscripten_webgl_get_drawing_buffer_size(shell.glContext, &width, &height);
  return PlaceShowFrame(width, height);
}

void DestroyShellWindow(ShellWindow& shell) {
  // The layer goes first, while the context holding its shader and buffers still exists.
  if (shell.layerStarted) StopGlLayer();
  shell.layerStarted = 0;
  if (shell.glContext) emscripten_webgl_destroy_context(shell.glContext);
  shell.glContext = 0;
}
