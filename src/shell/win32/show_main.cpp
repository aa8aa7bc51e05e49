// The process entry point: the question, the start behind the loading screen, the message
// loop that draws a frame on every pass, and the ordered tear-down. There is no C runtime
// start-up, so nothing here may rely on static constructors.
#include "shell/gl_entry_points.h"
#include "shell/scratch_arena.h"
#include "shell/win32/shell_window.h"
#include "show/show.h"

namespace {

int32_t StartShell(ShellWindow& shell, ProgressCallback& progress) {
  if (!CreateShellWindow(shell)) return 0;
  if (!InitGlExtensions()) return 0;
  progress.userData = &shell;
  progress.report = DrawLoadingScreen;
  return StartShow(progress);
}

// Every queued message is handled before each frame, and the loop never waits for one.
void RunMessageLoop(ShellWindow& shell) {
  int32_t quit = 0;
  MSG message;
  while (!quit) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Whatever is queued behind the quit is never dispatched.
      if (message.message == WM_QUIT) {
        quit = 1;
        break;
      }
      DispatchMessageA(&message);
    }
    quit |= DrawShowFrame();
    SwapBuffers(shell.deviceContext);
  }
}

}  // namespace

LRESULT CALLBACK ShellWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
      break;
    case WM_CLOSE:
      // Closing does not destroy the window; the tear-down does, after one more frame.
      PostQuitMessage(0);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        PostQuitMessage(0);
        return 0;
      }
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Windows enters with a stack aligned only to 4 bytes; the SSE code below wants 16.
extern "C" __attribute__((force_align_arg_pointer)) void __stdcall ShowMain() {
  ShellWindow shell = {};
  ProgressCallback progress = {};
  // Only an explicit Yes runs fullscreen; No, a closed box or a box that never opened all give 0.
  shell.fullscreen = MessageBoxA(nullptr, "fullscreen?", "Quillmere", MB_YESNO | MB_ICONQUESTION) == IDYES;

  if (!StartShell(shell, progress)) {
    DestroyShellWindow(shell);
    MessageBoxA(nullptr, "you have error", nullptr, MB_ICONWARNING);
    ExitProcess(0);
  }

  RunMessageLoop(shell);
  StopShow();
  DestroyShellWindow(shell);
  ReleaseScratchArena();
  ExitProcess(0);
}
