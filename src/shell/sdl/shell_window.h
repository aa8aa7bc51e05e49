// The show's one window with its OpenGL context on SDL2, and the shell operations around it.
#pragma once

#include <SDL.h>

#include <cstdint>

struct ShellWindow {
  int32_t videoStarted;  // SDL's video subsystem is up
  SDL_Window* window;
  SDL_GLContext glContext;  // current on the main thread while the show runs
  int32_t fullscreen;       // set by the caller before CreateShellWindow
};

constexpr int32_t clientWidth = 1280;
constexpr int32_t clientHeight = 720;

// Main thread. Builds the window (fullscreen only when the display offers 1280 by 720 at
// 32 bits per pixel) and makes its GL context current; 1 on success, 0 at the first failing
// step, with what exists recorded in shell for DestroyShellWindow and the reason in SDL_GetError.
int32_t CreateShellWindow(ShellWindow& shell);
// Main thread. Releases exactly what is set; leaving the video subsystem puts the desktop's
// display mode back, and the cursor is shown again after fullscreen.
void DestroyShellWindow(ShellWindow& shell);

// The progress report of the start-up: paints the whole loading screen with GL into the
// back buffer and presents it (userData is the ShellWindow). The GL state is left as it was.
int32_t DrawLoadingScreen(void* userData, int32_t progress);
