// The streak grids and the shade bands.
#include "show/overlays.h"

#include <GL/gl.h>

void InitStreakGrid(StreakGrid* grid, const StreakGridSettings& settings) {
  grid->settings = settings;
  grid->offsetX = settings.startX;
}

void AdvanceStreakGrid(StreakGrid* grid) {
  if (!grid) return;
  const StreakGridSettings& s = grid->settings;
  grid->offsetX = s.velocity + grid->offsetX + s.extraVelocity;
  // The quads repeat every column step, so jumping back by one keeps the pattern whole.
  if (grid->offsetX < s.startX - s.columnStep) grid->offsetX = s.startX;
}

void DrawStreakGrid(const StreakGrid* grid, int32_t row) {
  if (!grid) return;
  const StreakGridSettings& s = grid->settings;
  glDisable(GL_DEPTH_TEST);
  const bool flashRow = row % 16 == 8 || row % 60 == 0;
  const float shade = s.flashes == 1 && flashRow ? 1.0f : 0.0f;
  for (int32_t column = 0; column < s.columnCount; ++column) {
    for (int32_t line = 0; line < s.rowCount; ++line) {
      // Odd rows are mirrored about x = 0, so they slide the other way.
      const float sign = line % 2 == 0 ? 1.0f : -1.0f;
      const float centre = sign * (s.columnStep * float(column));
      const float left = centre - s.halfWidth + sign * grid->offsetX;
      const float right = centre + s.halfWidth + sign * grid->offsetX;
      const float bottom = s.rowStep * float(line) - s.halfHeight + s.baseY;
      const float top = s.rowStep * float(line) + s.halfHeight + s.baseY;
      glBegin(GL_QUADS);
      glColor4f(shade, shade, shade, 0.05f * float(line) + s.baseAlpha);
      glVertex3f(left, bottom, -1.0f);
      glVertex3f(right, bottom, -1.0f);
      glVertex3f(right, top, -1.0f);
      glVertex3f(left, top, -1.0f);
      glEnd();
    }
  }
  glEnable(GL_DEPTH_TEST);
}

namespace {

constexpr float BandHeight = 0.003f;

void DrawBand(float alpha, float lowerEdge) {
  glColor4f(0.0f, 0.0f, 0.0f, alpha);
  glVertex3f(-1.0f, lowerEdge, -1.0f);
  glVertex3f(1.0f, lowerEdge, -1.0f);
  glVertex3f(1.0f, lowerEdge + BandHeight, -1.0f);
  glVertex3f(-1.0f, lowerEdge + BandHeight, -1.0f);
}

}  // namespace

void DrawShadeBands() {
  glDisable(GL_DEPTH_TEST);
  glBegin(GL_QUADS);
  // Both sets grow darker towards the outer edge; the darkest strips lie beyond it.
  for (int k = 0; k < 10; ++k) DrawBand(0.1f * float(10 - k) + 0.01f, 0.4f - 0.006f * float(k - 6));
  for (int k = 0; k < 10; ++k) DrawBand(0.01f + 0.1f * float(k), 0.4f - 0.006f * float(130 + k));
  glEnd();
  glEnable(GL_DEPTH_TEST);
}
