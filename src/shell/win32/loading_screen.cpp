// The GDI loading screen shown while the show starts: background, text and progress bar.
#include "shell/loading_layout.h"
#include "shell/win32/shell_window.h"

namespace {
constexpr COLORREF ColourReference(LoadingColour colour) {
  return RGB(colour.red, colour.green, colour.blue);
}
}  // namespace

int32_t DrawLoadingScreen(void* userData, int32_t progress) {
  HDC dc = static_cast<ShellWindow*>(userData)->deviceContext;
  // Every rectangle is outlined by the device context's default one-pixel black pen.
  HBRUSH background = CreateSolidBrush(ColourReference(LoadingBackgroundColour));
  HGDIOBJ originalBrush = SelectObject(dc, background);
  Rectangle(dc, 0, 0, FrameWidth, FrameHeight);

  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColourReference(LoadingTextColour));
  HFONT font = CreateFontA(LoadingFontCellHeight, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, LoadingFontFace);
  HGDIOBJ originalFont = SelectObject(dc, font);
  TextOutA(dc, LoadingTextX, LoadingTextY, LoadingText, sizeof(LoadingText) - 1);

  HBRUSH trough = CreateSolidBrush(ColourReference(LoadingTroughColour));
  SelectObject(dc, trough);
  Rectangle(dc, BarLeft, BarTop, BarRight, BarBottom);
  HBRUSH fill = CreateSolidBrush(ColourReference(LoadingFillColour));
  SelectObject(dc, fill);
  BOOL result = Rectangle(dc, BarLeft, BarTop, BarLeft + BarPixelsPerStep * progress, BarBottom);

  // Nothing draws with these again, so give them back now rather than at exit.
  SelectObject(dc, originalBrush);
  SelectObject(dc, originalFont);
  DeleteObject(fill);
  DeleteObject(trough);
  DeleteObject(background);
  DeleteObject(font);
  return result;
}
