// The process entry point: the flags, the question, the start behind the loading screen, the
// message loop that draws a frame on every pass, and the ordered tear-down. There is no C
// runtime start-up, so nothing here may rely on static constructors. The exit code is 0 when
// the viewer ends the show, 1 when it could not start, 2 for a refused command line.
#include "shell/scratch_arena.h"
#include "shell/show_options.h"
#include "shell/show_start.h"
#include "shell/win32/shell_window.h"
#include "show/show.h"

namespace {

// Writes to the standard handle which; false when the process has none, as a GUI program
// started from Explorer or a bare console has not.
bool WriteStandard(DWORD which, const char* text, int32_t length) {
  HANDLE handle = GetStdHandle(which);
  if (!handle || handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  return WriteFile(handle, text, DWORD(length), &written, nullptr) && written == DWORD(length);
}

// Help, version and refusals reach the viewer on the console, or in a box where there is none.
void Tell(DWORD which, const char* text, UINT icon) {
  if (!WriteStandard(which, text, TextLength(text))) MessageBoxA(nullptr, text, "Quillmere", MB_OK | icon);
}

// Standard error too, for a viewer at a console; the box gives the same reason.
void WriteReason(const char* reason) {
  TextLine line = {};
  AppendText(line, "quillmere: ");
  AppendText(line, reason);
  AppendText(line, "\n");
  WriteStandard(STD_ERROR_HANDLE, line.text, line.length);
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
  ShowOptions options = DefaultShowOptions();
  ReadShowCommandLine(options, GetCommandLineA());
  switch (options.action) {
    case ActionPrintUsage:
      Tell(STD_OUTPUT_HANDLE, ShowUsageText, MB_ICONINFORMATION);
      ExitProcess(ShowEndedExitCode);
    case ActionPrintVersion:
      Tell(STD_OUTPUT_HANDLE, ShowVersionText, MB_ICONINFORMATION);
      ExitProcess(ShowEndedExitCode);
    case ActionRefuse:
      Tell(STD_ERROR_HANDLE, DescribeRefusal(options).text, MB_ICONWARNING);
      ExitProcess(UsageErrorExitCode);
  }

  ShellWindow shell = {};
  ProgressCallback progress = {};
  // Only an explicit Yes runs fullscreen; No, a closed box or a box that never opened all give 0.
  if (options.fullscreen == ScreenAsk)
    shell.fullscreen = MessageBoxA(nullptr, "fullscreen?", "Quillmere", MB_YESNO | MB_ICONQUESTION) == IDYES;
  else
    shell.fullscreen = options.fullscreen;

  TextLine reason = {};
  if (!StartShellShow(shell, progress, reason)) {
    DestroyShellWindow(shell);
    WriteReason(reason.text);
    // A program started from Explorer has no standard error: the box is where the reason is read.
    MessageBoxA(nullptr, ErrorBoxText(reason.text).text, nullptr, MB_ICONWARNING);
    // A show that never ran must not report success to whatever started it.
    ExitProcess(ShowFailedExitCode);
  }
  if (!ShowHasSound()) WriteReason("no sound device, the show plays silent");

  RunMessageLoop(shell);
  StopShow();
  DestroyShellWindow(shell);
  ReleaseScratchArena();
  ExitProcess(ShowEndedExitCode);
}
