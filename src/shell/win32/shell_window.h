// The show's one window with its OpenGL context on Win32, and its window procedure.
#pragma once

#include <windows.h>

#include <cstdint>

#include "shell/shell.h"

struct ShellWindow {
  HINSTANCE instance;
  HWND window;
  HDC deviceContext;    // the window's own (CS_OWNDC)
  HGLRC glContext;      // current on the main thread while the show runs
  int32_t fullscreen;   // set by the caller before CreateShellWindow
  const char* failure;  // why CreateShellWindow stopped, in the viewer's words; set on every failure
};

// Here the loading screen is painted with GDI straight into the window's device context, and
// DrawLoadingScreen returns the result of its last Rectangle call.

// The window procedure: Escape key-down and close ask to quit; screen saver and monitor
// power-off requests are refused.
LRESULT CALLBACK ShellWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
