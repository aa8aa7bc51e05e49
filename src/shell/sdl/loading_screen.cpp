// The loading screen shown while the show starts: background, text and progress bar, drawn
// with GL in window pixels and presented at once. Each rectangle has a one-pixel black
// outline, as a rectangle drawn with the default pen has on Windows.
#include <SDL_opengl.h>
#include <SDL_ttf.h>

#include "shell/loading_layout.h"
#include "shell/sdl/loading_font.h"
#include "shell/sdl/shell_window.h"

namespace {

// Frame pixels with y growing downwards over the placed picture, every state the show sets put aside.
void BeginWindowPixels() {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, FrameWidth, FrameHeight, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_SCISSOR_TEST);
}

void EndWindowPixels() {
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopClientAttrib();
  glPopAttrib();
}

// A rectangle from (left, top) up to but not including (right, bottom), outlined in black.
// One of zero width or height draws nothing.
void FillOutlinedRect(int left, int top, int right, int bottom, LoadingColour colour) {
  if (right <= left || bottom <= top) return;
  glColor3ub(LoadingOutlineColour.red, LoadingOutlineColour.green, LoadingOutlineColour.blue);
  glRecti(left, top, right, bottom);
  if (right - left <= 2 || bottom - top <= 2) return;
  glColor3ub(colour.red, colour.green, colour.blue);
  glRecti(left + 1, top + 1, right - 1, bottom - 1);
}

// The text, anti-aliased, blended over what is there, with its cell's top-left at (x, y); its
// pixels are zoomed as the picture is scaled.
void DrawText(int x, int y, float scale) {
  if (TTF_Init() != 0) return;
  TTF_Font* font = OpenLoadingFont();
  SDL_Surface* rendered =
      font ? TTF_RenderUTF8_Blended(
                 font, LoadingText,
                 SDL_Color{LoadingTextColour.red, LoadingTextColour.green, LoadingTextColour.blue, 255})
           : nullptr;
  // Bytes in red, green, blue, alpha order, whatever the machine's endianness.
  SDL_Surface* pixels = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (pixels) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels->pitch / 4);
    glPixelZoom(scale, -scale);  // the surface's first row is its top row
    glRasterPos2i(x, y);
    glDrawPixels(pixels->w, pixels->h, GL_RGBA, GL_UNSIGNED_BYTE, pixels->pixels);
    glDisable(GL_BLEND);
    SDL_FreeSurface(pixels);
  }
  if (rendered) SDL_FreeSurface(rendered);
  if (font) TTF_CloseFont(font);
  TTF_Quit();
}

}  // namespace

int32_t DrawLoadingScreen(void* userData, int32_t progress) {
  ShellWindow* shell = static_cast<ShellWindow*>(userData);
  const FrameRect picture = PlaceShellFrame(*shell);
  BeginWindowPixels();
  FillOutlinedRect(0, 0, FrameWidth, FrameHeight, LoadingBackgroundColour);
  DrawText(LoadingTextX, LoadingTextY, float(picture.width) / float(FrameWidth));
  FillOutlinedRect(BarLeft, BarTop, BarRight, BarBottom, LoadingTroughColour);
  FillOutlinedRect(BarLeft, BarTop, BarLeft + BarPixelsPerStep * progress, BarBottom, LoadingFillColour);
  EndWindowPixels();
  SDL_GL_SwapWindow(shell->window);
  return 1;
}
