// The overlays drawn over every scene: a StreakGrid of small sliding quads that flash
// white on certain rows, and the shade bands that darken the top and bottom edges.
// Both are flat quads at eye depth -1 drawn with the depth test off. Main thread.
#pragma once

#include <cstdint>

// What a grid is made with.
struct StreakGridSettings {
  float startX;      // start and wrap-back value of the offset
  float baseY;       // vertical centre of row 0
  float columnStep;  // distance between column centres; also the wrap distance
  float rowStep;     // distance between row centres
  int32_t columnCount;
  int32_t rowCount;
  float halfWidth;  // of one quad
  float halfHeight;
  float velocity;       // added to the offset on every advance
  float extraVelocity;  // also added on every advance
  float baseAlpha;      // opacity of row 0; each further row adds 0.05
  int32_t flashes;      // 1: white on flash rows; anything else: never
};

struct StreakGrid {
  StreakGridSettings settings;
  float offsetX;  // current horizontal offset
};

// The grid made with settings, its offset at startX.
void InitStreakGrid(StreakGrid* grid, const StreakGridSettings& settings);
// One frame's step. A null grid (the heap could not supply it) is left out.
void AdvanceStreakGrid(StreakGrid* grid);
// Draws under the current modelview matrix; leaves the depth test on. Null draws nothing.
void DrawStreakGrid(const StreakGrid* grid, int32_t row);
// Draws under the current modelview matrix; leaves the depth test on.
void DrawShadeBands();
