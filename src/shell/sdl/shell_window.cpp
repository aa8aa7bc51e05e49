// Creating and destroying the window, the fullscreen display mode and the GL context.
#include "shell/sdl/shell_window.h"

#include <cstring>

namespace {

constexpr const char* WindowTitle = "Quillmere";
// The deepest depth buffer the display offers, up to 32 bits.
constexpr int DepthSizes[] = {32, 24, 16};

// Without a display SDL falls back to drivers that draw where nobody sees it; the show
// would then run unseen until killed.
bool DriverShowsWindows() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0) return true;
  SDL_SetError("no display to show the window on (no X11 or Wayland display; is DISPLAY set?)");
  return false;
}

bool IsFullscreenMode(const SDL_DisplayMode& mode) {
  return mode.w == FrameWidth && mode.h == FrameHeight && SDL_BYTESPERPIXEL(mode.format) == 4;
}

// SDL would otherwise settle for the nearest mode it finds, or none; the show needs exactly this one.
bool DisplayOffersFullscreenMode() {
  SDL_DisplayMode wanted = {};
  wanted.w = FrameWidth;
  wanted.h = FrameHeight;
  SDL_DisplayMode closest;
  if (!SDL_GetClosestDisplayMode(0, &wanted, &closest) || !IsFullscreenMode(closest)) {
    SDL_SetError("the display cannot switch to %dx%d at 32 bits per pixel", FrameWidth, FrameHeight);
    return false;
  }
  return true;
}

bool FullscreenModeTookEffect(SDL_Window* window) {
  SDL_DisplayMode current;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &current) != 0) return false;
  if (IsFullscreenMode(current)) return true;
  SDL_SetError("the display did not switch to %dx%d", FrameWidth, FrameHeight);
  return false;
}

SDL_Window* CreateGlWindow(int32_t fullscreen) {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | (fullscreen ? SDL_WINDOW_FULLSCREEN : 0);
  for (int depth : DepthSizes) {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
    // The GL visual is chosen with the window, so a refused depth needs a new window.
    SDL_Window* window = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          FrameWidth, FrameHeight, flags);
    if (window) return window;
  }
  return nullptr;
}

}  // namespace

int32_t CreateShellWindow(ShellWindow& shell) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
  shell.videoStarted = 1;
  if (!DriverShowsWindows()) return 0;

  if (shell.fullscreen) {
    if (!DisplayOffersFullscreenMode()) return 0;
    SDL_ShowCursor(SDL_DISABLE);
  }

  shell.window = CreateGlWindow(shell.fullscreen);
  if (!shell.window) return 0;
  if (shell.fullscreen && !FullscreenModeTookEffect(shell.window)) return 0;

  shell.glContext = SDL_GL_CreateContext(shell.window);
  if (!shell.glContext) return 0;
  if (SDL_GL_MakeCurrent(shell.window, shell.glContext) != 0) return 0;

  SDL_DisableScreenSaver();
  SDL_RaiseWindow(shell.window);
  return 1;
}

void DestroyShellWindow(ShellWindow& shell) {
  if (shell.glContext) {
    SDL_GL_MakeCurrent(shell.window, nullptr);
    SDL_GL_DeleteContext(shell.glContext);
  }
  if (shell.window) SDL_DestroyWindow(shell.window);
  if (shell.fullscreen) SDL_ShowCursor(SDL_ENABLE);
  if (shell.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
