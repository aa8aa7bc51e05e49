// The GDI loading screen shown while the show starts: background, text and progress bar.
#include "shell/win32/shell_window.h"

namespace {
constexpr COLORREF backgroundColour = RGB(44, 48, 69);
constexpr COLORREF textColour = RGB(255, 255, 255);
constexpr COLORREF troughColour = RGB(48, 80, 112);
constexpr COLORREF fillColour = RGB(176, 208, 240);
constexpr char loadingText[] = "wait while loading...";
constexpr int32_t barLeft = 140, barTop = 554, barRight = 1140, barBottom = 562;
constexpr int32_t barPixelsPerStep = 5;  // progress 200 fills the 1000-pixel trough
}  // namespace

int32_t DrawLoadingScreen(void* userData, int32_t progress) {
  HDC dc = static_cast<ShellWindow*>(userData)->deviceContext;
  // Every rectangle is outlined by the device context's default one-pixel black pen.
  HBRUSH background = CreateSolidBrush(backgroundColour);
  HGDIOBJ originalBrush = SelectObject(dc, background);
  Rectangle(dc, 0, 0, FrameWidth, FrameHeight);

  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColour);
  HFONT font = CreateFontA(44, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "arial");
  HGDIOBJ originalFont = SelectObject(dc, font);
  TextOutA(dc, 481, 341, loadingText, sizeof(loadingText) - 1);

  HBRUSH trough = CreateSolidBrush(troughColour);
  SelectObject(dc, trough);
  Rectangle(dc, barLeft, barTop, barRight, barBottom);
  HBRUSH fill = CreateSolidBrush(fillColour);
  SelectObject(dc, fill);
  BOOL result = Rectangle(dc, barLeft, barTop, barLeft + barPixelsPerStep * progress, barBottom);

  // Nothing draws with these again, so give them back now rather than at exit.
  SelectObject(dc, originalBrush);
  SelectObject(dc, originalFont);
  DeleteObject(fill);
  DeleteObject(trough);
  DeleteObject(background);
  DeleteObject(font);
  return result;
}
