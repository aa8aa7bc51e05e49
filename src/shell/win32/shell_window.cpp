// Creating and destroying the window, the display mode and the GL context.
#include "shell/win32/shell_window.h"

namespace {

// Builds the show's window in dependency order: class, optional mode switch, window, device
// context, pixel format, GL context, each needing the one before. CreateShellWindow stops at the
// first refusal, leaves the reason in the ShellWindow and does not undo what it has already made.
// DestroyShellWindow therefore has to cope with a half-built ShellWindow as well as a complete
// one. It tells them apart by null handles, so the caller must zero the struct before setting
// fullscreen.
constexpr const char* ClassName = "Quillmere";
constexpr DWORD FullscreenStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// No sizing border or maximise box, so the user cannot drag the client area away from the frame
// size that the viewport and loading screen assume.
constexpr DWORD WindowedStyle = WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// Double-buffered RGBA with 32 colour and 32 depth bits; no alpha, accumulation, stencil or aux.
const PIXELFORMATDESCRIPTOR pixelFormatRequest = {sizeof(PIXELFORMATDESCRIPTOR),
                                                  1,
                                                  PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
                                                  PFD_TYPE_RGBA,
                                                  32,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  32,
                                                  0,
                                                  0,
                                                  PFD_MAIN_PLANE,
                                                  0,
                                                  0,
                                                  0,
                                                  0};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the pixel format request is 40 bytes");

// 1280 by 720 at 32 bits per pixel; every other field stays zero.
DEVMODEA fullscreenMode;
static_assert(sizeof(DEVMODEA) == 156, "the display mode record is 156 bytes");

// dmFields names the members Windows should honour, so a member set without its flag would be
// ignored.
DEVMODEA* FullscreenMode() {
  fullscreenMode.dmSize = sizeof(DEVMODEA);
  fullscreenMode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  fullscreenMode.dmBitsPerPel = 32;
  fullscreenMode.dmPelsWidth = FrameWidth;
  fullscreenMode.dmPelsHeight = FrameHeight;
  return &fullscreenMode;
}

// CS_OWNDC gives the window one private device context for its whole life, so the pixel format and
// GL context set up on it stay valid for drawing and SwapBuffers.
int32_t RegisterShellClass(HINSTANCE instance) {
  WNDCLASSA windowClass = {};
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = ShellWindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = ClassName;
  return RegisterClassA(&windowClass) != 0;
}

// Records why the window could not be made and answers CreateShellWindow's failure.
int32_t Fail(ShellWindow& shell, const char* why) {
  shell.failure = why;
  return 0;
}

// A signed halving that floors, so an odd overhang puts the extra pixel left or top.
int32_t CentredOrigin(int32_t screenSize, int32_t outerSize) { return (screenSize - outerSize) >> 1; }

}  // namespace

int32_t CreateShellWindow(ShellWindow& shell) {
  shell.instance = GetModuleHandleA(nullptr);
  if (!RegisterShellClass(shell.instance)) return Fail(shell, "the window class was refused");

  if (shell.fullscreen) {
    // Switching first matters: the screen metrics read below then describe the new mode, and the
    // borderless window lands at (1280 - 1280) >> 1 = 0.
    if (ChangeDisplaySettingsA(FullscreenMode(), CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
      return Fail(shell, "the display cannot switch to 1280x720 at 32 bits per pixel");
    ShowCursor(FALSE);
  }

  DWORD style = shell.fullscreen ? FullscreenStyle : WindowedStyle;
  RECT outer = {0, 0, FrameWidth, FrameHeight};
  // Grows the rectangle so that the client area, not the outer window, is FrameWidth by
  // FrameHeight. A plain popup has no frame and keeps its size; a caption makes top negative,
  // hence the subtractions below.
  AdjustWindowRect(&outer, style, FALSE);
  int32_t width = outer.right - outer.left;
  int32_t height = outer.bottom - outer.top;
  int32_t x = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), width);
  int32_t y = CentredOrigin(GetSystemMetrics(SM_CYSCREEN), height);

  shell.window = CreateWindowExA(WS_EX_APPWINDOW, ClassName, ClassName, style, x, y, width, height, nullptr,
                                 nullptr, shell.instance, nullptr);
  if (!shell.window) return Fail(shell, "the window could not be created");
  shell.deviceContext = GetDC(shell.window);
  if (!shell.deviceContext) return Fail(shell, "the window has no device context");

  // Picks the closest format the device offers, or 0 on failure. It must be set before
  // wglCreateContext, and a window's format can be set only once.
  int32_t format = ChoosePixelFormat(shell.deviceContext, &pixelFormatRequest);
  if (!format) return Fail(shell, "no double-buffered OpenGL pixel format");
  if (!SetPixelFormat(shell.deviceContext, format, &pixelFormatRequest))
    return Fail(shell, "the OpenGL pixel format was refused");

  shell.glContext = wglCreateContext(shell.deviceContext);
  if (!shell.glContext) return Fail(shell, "no OpenGL context");
  // GL calls act on the context current on the calling thread, so this must run on the thread that
  // will draw.
  if (!wglMakeCurrent(shell.deviceContext, shell.glContext))
    return Fail(shell, "the OpenGL context was refused");

  SetForegroundWindow(shell.window);
  SetFocus(shell.window);
  return 1;
}

const char* ShellWindowFailure(const ShellWindow& shell) { return shell.failure; }

void DestroyShellWindow(ShellWindow& shell) {
  // Teardown runs backwards: the context is unbound before it is deleted, the device context goes
  // back while its window still exists, and the class can be unregistered only once no window uses
  // it.
  if (shell.glContext) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(shell.glContext);
  }
  if (shell.deviceContext) ReleaseDC(shell.window, shell.deviceContext);
  if (shell.window) DestroyWindow(shell.window);
  UnregisterClassA(ClassName, shell.instance);
  // Even a refused mode change is followed by the reset, which costs nothing when unchanged.
  if (shell.fullscreen) {
    // A null mode with no flags returns the display to the settings stored in the registry.
    ChangeDisplaySettingsA(nullptr, 0);
    ShowCursor(TRUE);
  }
}
