// The overlays drawn headless: the shade bands darken the picture's edges, the grids flash
// white on their rows only, slide and wrap, and the depth test is on again afterwards.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "show/overlays.h"
#include "show/show_settings.h"
#include "show/show_state.h"
#include "show_drawing.h"

namespace {

// Eye-space x and y at depth -1 to pixel column and row, top row first.
int PixelColumn(float x) { return int(640.0f + x / 0.7363797f * 640.0f); }
int PixelRow(float y) { return int(360.0f - y / 0.4142136f * 360.0f); }

void ClearTo(float grey) {
  glClearColor(grey, grey, grey, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
}

struct Counts {
  int brighter = 0, darker = 0;
};

Counts CompareWith(const Frame& frame, int level) {
  Counts counts;
  for (int y = 0; y < FrameHeight; ++y) {
    for (int x = 0; x < FrameWidth; ++x) {
      const int value = frame.At(x, y).Brightness();
      counts.brighter += value > level;
      counts.darker += value < level;
    }
  }
  return counts;
}

}  // namespace

using Overlays = ShowDrawing;

TEST_F(Overlays, ShadeBandsDarkenTheTopAndBottomEdgesOnly) {
  ClearTo(0.5f);
  DrawShadeBands();
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  Frame frame = ReadFrame();
  const double grey = 3 * 128;
  EXPECT_DOUBLE_EQ(frame.MeanBrightness(40, 680), grey) << "the middle is untouched";
  // Darker towards the outer edge on both sides.
  const double top = frame.MeanBrightness(0, 10), topInner = frame.MeanBrightness(15, 28);
  const double bottom = frame.MeanBrightness(710, 720), bottomInner = frame.MeanBrightness(692, 705);
  EXPECT_LT(top, topInner);
  EXPECT_LT(topInner, grey);
  EXPECT_LT(bottom, bottomInner);
  EXPECT_LT(bottomInner, grey);
  EXPECT_LT(top, grey * 0.85) << "about 0.6 opacity at the edge, in strips with gaps";
}

// Rows 0, 8, 24, 40, 56 and 60 of a pattern flash (row % 16 == 8 or row % 60 == 0); the
// grid without flashes stays black on every row.
TEST_F(Overlays, GridsFlashWhiteOnTheirRowsOnly) {
  const ShowState& show = TheShowState();
  struct Grid {
    const char* name;
    const StreakGrid* grid;
  };
  const Grid grids[] = {{"dash", show.dashGrid},
                        {"edgeBlock", show.edgeBlockGrid},
                        {"sparseDash", show.sparseDashGrid},
                        {"shortDash", show.shortDashGrid}};
  const struct {
    int32_t row;
    bool flash;
  } rows[] = {{0, true},  {8, true},  {24, true},  {40, true},  {56, true},  {60, true},  {120, true},
              {1, false}, {4, false}, {12, false}, {16, false}, {32, false}, {48, false}, {63, false}};
  ClearTo(0.3f);
  const int level = ReadFrame().At(0, 0).Brightness();
  for (const Grid& grid : grids) {
    ASSERT_NE(grid.grid, nullptr);
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(grid.name) + " row " + std::to_string(row.row));
      ClearTo(0.3f);
      DrawStreakGrid(grid.grid, row.row);
      EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
      Counts counts = CompareWith(ReadFrame(), level);
      const bool white = row.flash && grid.grid->settings.flashes == 1;
      if (white) {
        EXPECT_GT(counts.brighter, 500);
        EXPECT_EQ(counts.darker, 0);
      } else {
        EXPECT_EQ(counts.brighter, 0);
        EXPECT_GT(counts.darker, 500);
      }
    }
  }
}

// Odd rows are mirrored: the edge blocks alternate between the left and the right edge.
TEST_F(Overlays, EdgeBlocksAlternateBetweenTheEdges) {
  ClearTo(1.0f);
  DrawStreakGrid(TheShowState().edgeBlockGrid, 1);
  Frame frame = ReadFrame();
  const int white = 3 * 255;
  for (int row = 1; row < 8; ++row) {
    SCOPED_TRACE(row);
    const int y = PixelRow(-0.4f + 0.1f * float(row));
    const int left = frame.At(PixelColumn(-0.7f), y).Brightness();
    const int right = frame.At(PixelColumn(0.7f), y).Brightness();
    EXPECT_EQ(row % 2 == 0 ? right : left, white);
    EXPECT_LT(row % 2 == 0 ? left : right, white);
  }
}

TEST(StreakGridMotion, AdvanceWrapsBackByOneColumnStep) {
  StreakGrid grid{};
  InitStreakGrid(&grid, DashGrid);
  EXPECT_FLOAT_EQ(grid.offsetX, -0.7f);
  int advances = 0;
  float previous = grid.offsetX;
  do {
    previous = grid.offsetX;
    AdvanceStreakGrid(&grid);
    ++advances;
  } while (grid.offsetX < previous && advances < 1000);
  EXPECT_GE(advances, 400);
  EXPECT_LE(advances, 402);
  EXPECT_FLOAT_EQ(grid.offsetX, -0.7f);
  EXPECT_LT(previous, -0.899f);

  // Extra velocity adds to the step; a grid moving right never wraps.
  StreakGridSettings rightwards = EdgeBlockGrid;
  rightwards.velocity = 0.001f;
  rightwards.extraVelocity = 0.002f;
  InitStreakGrid(&grid, rightwards);
  for (int i = 0; i < 1000; ++i) AdvanceStreakGrid(&grid);
  EXPECT_NEAR(grid.offsetX, -0.7f + 3.0f, 1e-3f);
}

TEST_F(Overlays, EdgeBlockGridNeverMovesAndMissingGridsAreLeftOut) {
  StreakGrid* edge = TheShowState().edgeBlockGrid;
  for (int i = 0; i < 1000; ++i) AdvanceStreakGrid(edge);
  EXPECT_FLOAT_EQ(edge->offsetX, -0.7f);

  ClearTo(0.5f);
  AdvanceStreakGrid(nullptr);
  DrawStreakGrid(nullptr, 8);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(ReadFrame().CountOther({128, 128, 128}), 0);
}
