// The show's one window with its OpenGL context, and the shell operations around it.
#pragma once

#include <windows.h>

#include <cstdint>

struct ShellWindow {
  HINSTANCE instance;
  HWND window;
  HDC deviceContext;   // the window's own (CS_OWNDC)
  HGLRC glContext;     // current on the main thread while the show runs
  int32_t fullscreen;  // set by the caller before CreateShellWindow
};

constexpr int32_t clientWidth = 1280;
constexpr int32_t clientHeight = 720;

// Main thread. Builds the window (after the display mode change in fullscreen) and makes
// its GL context current; 1 on success, 0 at the first failing step, with what exists
// recorded in shell for DestroyShellWindow.
int32_t CreateShellWindow(ShellWindow& shell);
// Main thread. Releases exactly the handles that are set, unregisters the class and,
// in fullscreen, puts the desktop's display mode and the cursor back.
void DestroyShellWindow(ShellWindow& shell);

// The window procedure: Escape key-down and close ask to quit; screen saver and monitor
// power-off requests are refused.
LRESULT CALLBACK ShellWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The progress report of the start-up: paints the whole loading screen with GDI into the
// window's device context (userData is the ShellWindow). Returns the last Rectangle's result.
int32_t DrawLoadingScreen(void* userData, int32_t progress);
