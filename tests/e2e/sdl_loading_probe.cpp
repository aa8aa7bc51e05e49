// Opens the Linux show's window, paints its loading screen once at the progress given on the
// command line and keeps it up until the window is closed or Escape is pressed, so that a test
// can photograph the loading screen, which the show itself passes through in an instant. A
// resized or uncovered window is painted again, as the show's would be by its next frame.
#include <cstdlib>

#include "shell/sdl/shell_window.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  ShellWindow shell = {};
  if (!CreateShellWindow(shell)) {
    SDL_Log("no window: %s", SDL_GetError());
    return 1;
  }
  DrawLoadingScreen(&shell, atoi(argv[1]));
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) break;
    if (event.type == SDL_WINDOWEVENT) DrawLoadingScreen(&shell, atoi(argv[1]));
  }
  DestroyShellWindow(shell);
  SDL_Quit();
  return 0;
}
