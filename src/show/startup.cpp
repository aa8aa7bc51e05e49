// The start-up sequence: fixed render state, overlay grids, the clock base, the embedded
// song loaded and playing; and its counterpart at exit.
#include <GL/gl.h>

#include "music/song_file.h"
#include "music/memory_file.h"
#include "music/playback.h"
#include "platform/clock.h"
#include "platform/frame_size.h"
#include "platform/heap.h"
#include "scenes/chains.h"
#include "scenes/tunnel.h"
#include "show/show.h"
#include "show/show_settings.h"
#include "show/show_state.h"

static ShowState show;

const ShowState& TheShowState() { return show; }

int32_t ShowHasSound() { return show.songHeard; }

namespace {

constexpr double NearPlane = 0.1;
constexpr double FarPlane = 100.0;

// A 45-degree vertical field of view from NearPlane to FarPlane; tan(22.5 degrees) is
// sqrt(2) - 1.
void SetProjection() {
  const double top = NearPlane * 0.41421356237309503;
  const double right = top * double(FrameWidth) / double(FrameHeight);
  glFrustum(-right, right, -top, top, NearPlane, FarPlane);
}

void SetRenderState() {
  glViewport(0, 0, FrameWidth, FrameHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  SetProjection();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  const float darkRed[4] = {0.1f, 0.0f, 0.0f, 1.0f};
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glShadeModel(GL_SMOOTH);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glClearColor(darkRed[0], darkRed[1], darkRed[2], darkRed[3]);
  glFogfv(GL_FOG_COLOR, darkRed);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_DENSITY, 0.1f);
  glHint(GL_FOG_HINT, GL_DONT_CARE);
  glFogf(GL_FOG_START, 2.0f);
  glFogf(GL_FOG_END, 25.0f);
  glEnable(GL_FOG);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  // Placed while the modelview matrix is the identity, so fixed in eye space.
  const float light[4] = {0.8f, 1.0f, 1.0f, 0.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
}

// Null when the heap cannot supply it; the timeline then leaves that overlay out.
StreakGrid* CreateStreakGrid(const StreakGridSettings& settings) {
  StreakGrid* grid = static_cast<StreakGrid*>(MemAlloc(sizeof(StreakGrid)));
  if (grid) InitStreakGrid(grid, settings);
  return grid;
}

void CreateStreakGrids() {
  show.dashGrid = CreateStreakGrid(DashGrid);
  show.edgeBlockGrid = CreateStreakGrid(EdgeBlockGrid);
  show.sparseDashGrid = CreateStreakGrid(SparseDashGrid);
  show.shortDashGrid = CreateStreakGrid(ShortDashGrid);
}

void ReleaseStreakGrids() {
  StreakGrid** grids[4] = {&show.dashGrid, &show.edgeBlockGrid, &show.sparseDashGrid, &show.shortDashGrid};
  for (StreakGrid** grid : grids) {
    MemFree(*grid);
    *grid = nullptr;
  }
}

void Report(ProgressCallback& progress, int32_t value) {
  if (progress.report) progress.report(progress.userData, value);
}

}  // namespace

int32_t StartShow(ProgressCallback& progress) {
  Report(progress, 0);
  SetRenderState();
  Report(progress, 200);
  CreateStreakGrids();
  Report(progress, 200);
  // The clock starts before the song loads, so animation runs ahead of the music by the
  // loading time; it never chooses the scene.
  show.clockBase = ClockMilliseconds();
  SetFileCallbacks(MemoryOpen, MemoryClose, MemoryRead, MemorySeek, MemoryTell);
  show.showSong = LoadSong("song.xm");
  if (!show.showSong) {
    // The show will not run, so nothing is left holding the grids.
    ReleaseStreakGrids();
    return 0;
  }
  // Without playback the timeline simply sees position 0.
  show.songHeard = PlaySong(show.showSong);
  return 1;
}

void StopShow() {
  if (show.showSong) FreeSong(show.showSong);
  show.showSong = nullptr;
  show.songHeard = 0;
  ReleaseStreakGrids();
  ReleaseChains();
  ReleaseTunnel();
  ResetTimeline();
}
