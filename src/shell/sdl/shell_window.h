// The show's one window with its OpenGL context on SDL2.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "shell/shell.h"

struct ShellWindow {
  int32_t videoStarted;  // SDL's video subsystem is up
  SDL_Window* window;
  SDL_GLContext glContext;  // current on the main thread while the show runs
  int32_t fullscreen;       // set by the caller before CreateShellWindow
};

// Here fullscreen needs a display mode of exactly 1280 by 720 at 32 bits per pixel, a failing
// step leaves its reason in SDL_GetError, and leaving the video subsystem restores the desktop.
// The loading screen is drawn with GL into the back buffer and presented, the GL state left as
// it was.
