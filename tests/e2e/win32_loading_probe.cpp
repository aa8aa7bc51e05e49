// Opens the Windows show's window, paints its loading screen once at the progress given on
// the command line and keeps it up until the window is closed or Escape is pressed, so that a
// test can photograph the loading screen, which the show itself passes through in an instant.
// An ordinary program with the C runtime, unlike the show.
#include <cstdlib>

#include "shell/win32/shell_window.h"

LRESULT CALLBACK ShellWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE || (message == WM_KEYDOWN && wParam == VK_ESCAPE)) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  ShellWindow shell = {};
  if (!CreateShellWindow(shell)) return 1;
  DrawLoadingScreen(&shell, atoi(argv[1]));
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  DestroyShellWindow(shell);
  return 0;
}
