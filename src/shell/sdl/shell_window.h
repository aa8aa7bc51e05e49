// The show's one window with its OpenGL context on SDL2.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "shell/frame_fit.h"
#include "shell/shell.h"

struct ShellWindow {
  int32_t displayFound;  // there is a display to show windows and boxes on
  int32_t videoStarted;  // SDL's video subsystem is up
  SDL_Window* window;
  SDL_GLContext glContext;  // current on the main thread while the show runs
  int32_t fullscreen;       // set by the caller before CreateShellWindow; follows ToggleShellFullscreen
  SDL_Rect windowedPlace;   // the window's place before it last went fullscreen; w is 0 before that
};

// Here fullscreen keeps the desktop's own display mode, and a window is 1280 by 720 where the
// screen has room for it, smaller and of the same shape where it has not; it can be resized.
// Either way the frame is scaled into the drawable by PlaceShellFrame. A failing step leaves
// its reason in SDL_GetError. The loading screen is drawn with GL into the back buffer and
// presented, the GL state left as it was.

// The reason given when there is no display at all.
extern const char NoDisplayReason[];

// 1 when the environment names a display or a video driver; else 0 with NoDisplayReason in
// SDL_GetError. Without one SDL would try each driver in turn, and a failing one prints its
// own complaint, so nothing is tried: no window, no message box.
int32_t EnvironmentNamesDisplay();
// Alt+Enter: fullscreen on the display the window is on, or back to the window as it was (one
// that fits the display if the show started fullscreen).
void ToggleShellFullscreen(ShellWindow& shell);
// Before each frame: the frame scaled into the drawable's current size, centred, the rest black.
FrameRect PlaceShellFrame(const ShellWindow& shell);
