// The start-up sequence: its progress reports, the fixed render state, the grids, the
// clock base, and the release of everything at exit.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "music/playback.h"
#include "platform/headless/virtual_audio.h"
#include "platform/headless/virtual_clock.h"
#include "scenes/chains.h"
#include "scenes/tunnel.h"
#include "show/show.h"
#include "show/show_settings.h"
#include "show/show_state.h"
#include "show_drawing.h"

using Startup = ShowDrawing;

// The fixture has already run the start-up when a test body begins, so this reads what was
// recorded there. The whole vector is compared, so the order counts, and the repeated 200 must
// arrive twice.
TEST_F(Startup, ReportsProgressThreeTimes) {
  EXPECT_EQ(progressReports, (std::vector<int32_t>{0, 200, 200}));
}

TEST_F(Startup, SetsTheFixedRenderState) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 1280, 720}));

  // The perspective of a 45-degree vertical field of view, 1280/720, from 0.1 to 100.
  GLfloat projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  // f is the cotangent of half the field of view, about 2.414. Dividing it by the aspect of 1.778
  // gives about 1.358 for the horizontal scale.
  const double f = 1.0 / std::tan(22.5 * M_PI / 180.0), aspect = 1280.0 / 720.0, zNear = 0.1, zFar = 100.0;
  // GL returns matrices column by column: the -1 at index 11 copies -z into w for the perspective
  // divide, and index 14 is the z translation. With these planes indices 10 and 14 come to about
  // -1.002 and -0.2002.
  const double expected[16] = {f / aspect,
                               0,
                               0,
                               0,
                               0,
                               f,
                               0,
                               0,
                               0,
                               0,
                               (zFar + zNear) / (zNear - zFar),
                               -1,
                               0,
                               0,
                               2 * zFar * zNear / (zNear - zFar),
                               0};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(projection[i], expected[i], 1e-5) << "element " << i;
  // The modelview matrix must be the selected one when start-up ends, because a later
  // glLoadIdentity resets whichever matrix is current and would otherwise wipe the projection.
  GLint mode;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);

  for (GLenum capability : {GL_DEPTH_TEST, GL_FOG, GL_LIGHTING, GL_LIGHT0, GL_BLEND, GL_COLOR_MATERIAL}) {
    EXPECT_TRUE(glIsEnabled(capability)) << std::hex << capability;
  }
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "both sides of every primitive are drawn";
  // With these blend factors a box of alpha 178 contributes 178/255, about 0.7, of its own colour
  // and lets 0.3 of the background through.
  const struct {
    GLenum name;
    GLint value;
  } settings[] = {{GL_DEPTH_FUNC, GL_LEQUAL},
                  {GL_SHADE_MODEL, GL_SMOOTH},
                  {GL_BLEND_SRC, GL_SRC_ALPHA},
                  {GL_BLEND_DST, GL_ONE_MINUS_SRC_ALPHA},
                  {GL_COLOR_MATERIAL_PARAMETER, GL_AMBIENT_AND_DIFFUSE},
                  {GL_COLOR_MATERIAL_FACE, GL_FRONT_AND_BACK},
                  {GL_FOG_MODE, GL_LINEAR},
                  {GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST}};
  for (const auto& setting : settings) {
    GLint value = 0;
    glGetIntegerv(setting.name, &value);
    EXPECT_EQ(value, setting.value) << std::hex << setting.name;
  }

  GLfloat fog[4], clear[4], light[4], start, end;
  glGetFloatv(GL_FOG_COLOR, fog);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  glGetFloatv(GL_FOG_START, &start);
  glGetFloatv(GL_FOG_END, &end);
  // GL hands back the position in eye space, already multiplied by the modelview matrix that was
  // current when it was set. A fourth component of 0 makes it a direction, not a point.
  glGetLightfv(GL_LIGHT0, GL_POSITION, light);
  // Fog and clear colour must match so that distant boxes fade into the background. Linear fog
  // from 2 to 25 is half strength at 13.5 and hides everything from 25 on.
  const std::vector<float> darkRed{0.1f, 0.0f, 0.0f, 1.0f};
  EXPECT_EQ(std::vector<float>(fog, fog + 4), darkRed);
  EXPECT_EQ(std::vector<float>(clear, clear + 4), darkRed);
  EXPECT_FLOAT_EQ(start, 2.0f);
  EXPECT_FLOAT_EQ(end, 25.0f);
  // Placed under the identity: the direction stays (0.8, 1, 1) in eye space.
  EXPECT_EQ(std::vector<float>(light, light + 4), (std::vector<float>{0.8f, 1.0f, 1.0f, 0.0f}));
}

TEST_F(Startup, CreatesTheFourGrids) {
  const ShowState& show = TheShowState();
  struct Expected {
    const char* name;
    const StreakGrid* grid;
    const StreakGridSettings& settings;
  };
  const Expected grids[] = {
      {"dash", show.dashGrid, DashGrid},
      {"edge block", show.edgeBlockGrid, EdgeBlockGrid},
      {"sparse dash", show.sparseDashGrid, SparseDashGrid},
      {"short dash", show.shortDashGrid, ShortDashGrid},
  };
  // Each grid holds its settings unchanged, its offset at the start.
  for (const Expected& e : grids) {
    SCOPED_TRACE(e.name);
    ASSERT_NE(e.grid, nullptr);
    // Comparing the raw bytes also covers fields added to the settings later.
    EXPECT_EQ(std::memcmp(&e.grid->settings, &e.settings, sizeof(StreakGridSettings)), 0);
    // This holds only while no frame has advanced the grid, since AdvanceStreakGrid changes
    // offsetX.
    EXPECT_EQ(e.grid->offsetX, e.settings.startX);
  }
  EXPECT_NE(show.showSong, nullptr);
}

TEST_F(Startup, StopShowReleasesEverythingAndTheShowStartsAgain) {
  // Both scenes are set up first so that their meshes exist; otherwise the null checks after
  // StopShow could pass without anything having been released.
  SetupChains(RingChains);
  SetupTunnel(CubeTunnel);
  StopShow();
  const ShowState& show = TheShowState();
  EXPECT_EQ(show.showSong, nullptr);
  EXPECT_EQ(show.dashGrid, nullptr);
  EXPECT_EQ(show.edgeBlockGrid, nullptr);
  EXPECT_EQ(show.sparseDashGrid, nullptr);
  EXPECT_EQ(show.shortDashGrid, nullptr);
  EXPECT_EQ(TheChainsScene().chainMesh, nullptr);
  EXPECT_EQ(TheTunnelScene().tunnelMesh, nullptr);
  EXPECT_FALSE(VirtualAudioIsOpen()) << "the song stopped and the device closed";
  EXPECT_EQ(ShowHasSound(), 0);

  // The clock is set before StartShow, which takes its base from it.
  SetVirtualClock(5000);
  ProgressCallback progress{nullptr, nullptr};  // nobody to report to
  ASSERT_EQ(StartShow(progress), 1);
  EXPECT_EQ(TheShowState().clockBase, 5000u);
  EXPECT_NE(TheShowState().dashGrid, nullptr);
  EXPECT_EQ(ShowHasSound(), 1) << "the device opened again";
}

// Without a sound device the show still runs; the timeline sees position 0.
TEST_F(Startup, RunsWithoutPlayback) {
  StopShow();
  // The failure is armed after StopShow has closed the fixture's device, so it hits the open made
  // inside StartShow, which must still return 1.
  VirtualAudioFailNextOpen();
  ProgressCallback progress{nullptr, nullptr};
  ASSERT_EQ(StartShow(progress), 1);
  EXPECT_FALSE(VirtualAudioIsPlaying());
  EXPECT_EQ(ShowHasSound(), 0) << "the shell reports the silent show";
  EXPECT_EQ(GetSongOrder(TheShowState().showSong), 0u);
  EXPECT_EQ(GetSongRow(TheShowState().showSong), 0u);
  // The position reads as order 0, row 0, so this frame reads the order and sets up the writhing
  // chains, which have 20 arms where the rings have 9.
  EXPECT_EQ(DrawShowFrame(), 0);
  EXPECT_EQ(TheChainsScene().settings.arms, 20) << "order 0 set up on the row-0 frame";
}
