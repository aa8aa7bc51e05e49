// Creating and destroying the window and its GL context, the switch between window and
// fullscreen, and where the frame sits in the drawable.
#include "shell/sdl/shell_window.h"

#include <cstring>

#include "shell/frame_placement.h"

namespace {

constexpr const char* WindowTitle = "Quillmere";
// The deepest depth buffer the display offers, up to 32 bits.
constexpr int DepthSizes[] = {32, 24, 16};
// Room left on the screen for a window manager's frame, title bar and panels.
constexpr int32_t DecorationWidth = 32, DecorationHeight = 80;
// A window smaller than this shows nothing a viewer could make out.
constexpr int32_t MinimumWidth = 320, MinimumHeight = 180;


// Without a display SDL falls back to drivers that draw where nobody sees it; the show
// would then run unseen until killed.
bool DriverShowsWindows() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0) return true;
  SDL_SetError("%s", NoDisplayReason);
  return false;
}

// Where the window goes: fullscreen, the whole display, so that it covers it even where no
// window manager acts on the fullscreen request; else centred, the largest 16:9 client area no
// bigger than the frame that leaves room for the decorations in the display's usable area.
SDL_Rect WindowPlace(int displayIndex, int32_t fullscreen) {
  SDL_Rect place = {0, 0, FrameWidth, FrameHeight};
  if (fullscreen && SDL_GetDisplayBounds(displayIndex, &place) == 0) return place;
  SDL_Rect usable = {0, 0, FrameWidth + DecorationWidth, FrameHeight + DecorationHeight};
  if (SDL_GetDisplayUsableBounds(displayIndex, &usable) != 0) SDL_GetDisplayBounds(displayIndex, &usable);
  int32_t width = FrameWidth, height = FrameHeight;
  FitWindowSize(usable.w - DecorationWidth, usable.h - DecorationHeight, width, height);
  place.w = width;
  place.h = height;
  place.x = place.y = int(SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex));
  return place;
}

SDL_Window* CreateGlWindow(int32_t fullscreen) {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  const SDL_Rect place = WindowPlace(0, fullscreen);
  // Fullscreen keeps the desktop's own mode; the picture is scaled into it.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  for (int depth : DepthSizes) {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
    // The GL visual is chosen with the window, so a refused depth needs a new window.
    SDL_Window* window = SDL_CreateWindow(WindowTitle, place.x, place.y, place.w, place.h, flags);
    if (window) return window;
  }
  return nullptr;
}

// Moves and sizes a window that is not fullscreen; SDL ignores both while it is.
void PlaceWindow(SDL_Window* window, const SDL_Rect& place) {
  SDL_SetWindowSize(window, place.w, place.h);
  SDL_SetWindowPosition(window, place.x, place.y);
}

}  // namespace

const char NoDisplayReason[] = "no display to show the window on (no X11 or Wayland display; is DISPLAY set?)";

int32_t EnvironmentNamesDisplay() {
  static const char* const names[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"};
  for (const char* name : names) {
    const char* value = SDL_getenv(name);
    if (value && *value) return 1;
  }
  SDL_SetError("%s", NoDisplayReason);
  return 0;
}

int32_t CreateShellWindow(ShellWindow& shell) {
  if (!EnvironmentNamesDisplay()) return 0;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
  shell.videoStarted = 1;
  if (!DriverShowsWindows()) return 0;
  shell.displayFound = 1;

  shell.window = CreateGlWindow(shell.fullscreen);
  if (!shell.window) return 0;
  SDL_SetWindowMinimumSize(shell.window, MinimumWidth, MinimumHeight);
  if (shell.fullscreen) SDL_ShowCursor(SDL_DISABLE);

  shell.glContext = SDL_GL_CreateContext(shell.window);
  if (!shell.glContext) return 0;
  if (SDL_GL_MakeCurrent(shell.window, shell.glContext) != 0) return 0;

  SDL_DisableScreenSaver();
  SDL_RaiseWindow(shell.window);
  return 1;
}

const char* ShellWindowFailure(const ShellWindow&) { return SDL_GetError(); }

void ToggleShellFullscreen(ShellWindow& shell) {
  const int32_t fullscreen = !shell.fullscreen;
  const int found = SDL_GetWindowDisplayIndex(shell.window);
  const int displayIndex = found < 0 ? 0 : found;
  if (fullscreen) {
    SDL_Rect& windowed = shell.windowedPlace;
    SDL_GetWindowPosition(shell.window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(shell.window, &windowed.w, &windowed.h);
    PlaceWindow(shell.window, WindowPlace(displayIndex, 1));
  }
  if (SDL_SetWindowFullscreen(shell.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  shell.fullscreen = fullscreen;
  SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
  if (fullscreen) return;
  // Back to the window as the viewer left it; a show started fullscreen gets the one that fits.
  PlaceWindow(shell.window, shell.windowedPlace.w > 0 ? shell.windowedPlace : WindowPlace(displayIndex, 0));
}

FrameRect PlaceShellFrame(const ShellWindow& shell) {
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(shell.window, &width, &height);
  return PlaceShowFrame(width, height);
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
