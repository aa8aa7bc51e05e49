// The program's entry point: the flags, the question, the start behind the loading screen,
// the event loop that draws a frame on every pass at the display's pace, and the ordered
// tear-down. The exit code is 0 when the viewer ends the show, 1 when it could not start,
// 2 for a refused command line.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "shell/scratch_arena.h"
#include "shell/sdl/shell_window.h"
#include "shell/show_options.h"
#include "shell/show_start.h"
#include "show/show.h"

namespace {

// Only an explicit Yes runs fullscreen; No, Escape, a closed box or no box at all give 0.
int32_t AskFullscreen() {
  enum { answerNo = 0, answerYes = 1 };
  // Yes before No, as the Windows show offers them; Return answers Yes, Escape No.
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, answerYes, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, answerNo, "No"},
  };
  SDL_MessageBoxData box = {};
  box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.title = "Quillmere";
  box.message = "fullscreen?";
  box.numbuttons = 2;
  box.buttons = buttons;
  int answer = answerNo;
  if (SDL_ShowMessageBox(&box, &answer) != 0) return 0;
  return answer == answerYes;
}

// The one error box, with the reason on standard error first so that a viewer at a terminal
// reads it while the box is up. Without a display there is no box to try: the line on standard
// error is all.
void ShowStartFailure(const char* reason, int32_t displayFound) {
  fprintf(stderr, "quillmere: %s\n", reason);
  fflush(stderr);
  if (!displayFound) return;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Error", ErrorBoxText(reason).text, nullptr) == 0) return;
  fprintf(stderr, "you have error\nquillmere: no message box could be shown: %s\n", SDL_GetError());
}

// The show goes on without sound; the viewer at a terminal learns why it is silent.
void ReportMissingSound() {
  fprintf(stderr, "quillmere: no sound device, the show plays silent: %s\n", SDL_GetError());
  fflush(stderr);
}

ShowOptions ReadArguments(int argc, char** argv) {
  ShowOptions options = DefaultShowOptions();
  for (int index = 1; index < argc; ++index)
    ReadShowArgument(options, argv[index], int32_t(strlen(argv[index])));
  return options;
}

// Escape key-down and window close post a quit behind what is already queued; Alt+Enter
// switches between window and fullscreen.
void HandleEvent(ShellWindow& shell, const SDL_Event& event) {
  const bool keyDown = event.type == SDL_KEYDOWN && !event.key.repeat;
  if (keyDown && event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
    ToggleShellFullscreen(shell);
    return;
  }
  bool escape = event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE;
  bool close = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE;
  if (escape || close) {
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
}

// Frames follow the display: its vertical synchronisation where SDL grants it, as the
// Windows driver's setting paces the Windows build, and otherwise a wait for the next
// refresh (60 Hz where the display does not say) on a schedule of refresh periods, so the
// interval between frames follows the refresh rather than a fixed sleep. A swap interval
// that is granted but not kept (a display without vertical blanks) counts as none.
struct FramePacing {
  bool synchronised;
  uint64_t period;     // performance counter ticks per refresh
  uint64_t next;       // when the next frame is due
  uint64_t firstSwap;  // when the check of the granted swap interval began
  int32_t swaps;       // frames since then, up to the check
};

constexpr int32_t DefaultRefreshHertz = 60;
constexpr int32_t SwapCheckFrames = 30;

FramePacing StartFramePacing(SDL_Window* window) {
  FramePacing pacing = {};
  pacing.synchronised = SDL_GL_SetSwapInterval(1) == 0;
  SDL_DisplayMode mode = {};
  const int display = SDL_GetWindowDisplayIndex(window);
  const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
  pacing.period = SDL_GetPerformanceFrequency() / uint64_t(known ? mode.refresh_rate : DefaultRefreshHertz);
  pacing.next = SDL_GetPerformanceCounter() + pacing.period;
  pacing.firstSwap = SDL_GetPerformanceCounter();
  return pacing;
}

// Main thread, after each swap.
void PaceFrame(FramePacing& pacing) {
  const uint64_t now = SDL_GetPerformanceCounter();
  if (pacing.synchronised) {
    if (++pacing.swaps < SwapCheckFrames) return;
    // Swaps that came back in well under a refresh each were not waiting for one.
    pacing.synchronised = now - pacing.firstSwap >= uint64_t(SwapCheckFrames) * pacing.period * 3 / 4;
    pacing.swaps = pacing.synchronised ? SwapCheckFrames : 0;
    pacing.next = now + pacing.period;
    return;
  }
  if (now < pacing.next) SDL_Delay(uint32_t((pacing.next - now) * 1000 / SDL_GetPerformanceFrequency()));
  // A late frame starts the schedule again from now instead of racing to catch up.
  pacing.next = (now > pacing.next + pacing.period ? now : pacing.next) + pacing.period;
}

// Every queued event is handled before each frame, and the loop never waits for one.
void RunEventLoop(ShellWindow& shell) {
  int32_t quit = 0;
  SDL_Event event;
  FramePacing pacing = StartFramePacing(shell.window);
  while (!quit) {
    while (SDL_PollEvent(&event)) {
      // Whatever is queued behind the quit is never handled.
      if (event.type == SDL_QUIT) {
        quit = 1;
        break;
      }
      HandleEvent(shell, event);
    }
    PlaceShellFrame(shell);
    quit |= DrawShowFrame();
    SDL_GL_SwapWindow(shell.window);
    PaceFrame(pacing);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const ShowOptions options = ReadArguments(argc, argv);
  switch (options.action) {
    case ActionPrintUsage: fputs(ShowUsageText, stdout); return ShowEndedExitCode;
    case ActionPrintVersion: fputs(ShowVersionText, stdout); return ShowEndedExitCode;
    case ActionRefuse: fputs(DescribeRefusal(options).text, stderr); return UsageErrorExitCode;
  }

  ShellWindow shell = {};
  ProgressCallback progress = {};
  // Without a display even the question box would only fail, with the toolkit's complaints.
  const int32_t ask = options.fullscreen == ScreenAsk && EnvironmentNamesDisplay();
  shell.fullscreen = ask ? AskFullscreen() : options.fullscreen == ScreenFullscreen;

  TextLine reason = {};
  if (!StartShellShow(shell, progress, reason)) {
    DestroyShellWindow(shell);
    ShowStartFailure(reason.text, shell.displayFound);
    SDL_Quit();
    // A show that never ran must not report success to whatever started it.
    return ShowFailedExitCode;
  }
  if (!ShowHasSound()) ReportMissingSound();

  RunEventLoop(shell);
  StopShow();
  DestroyShellWindow(shell);
  ReleaseScratchArena();
  SDL_Quit();
  return ShowEndedExitCode;
}
