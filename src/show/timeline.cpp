// One frame of the show: the audible order picks the scene, its variant and its overlay
// grid; every row-0 frame sets the scene up again.
#include <GL/gl.h>

#include "music/playback.h"
#include "platform/clock.h"
#include "scenes/chains.h"
#include "scenes/tunnel.h"
#include "show/show.h"
#include "show/show_settings.h"
#include "show/show_state.h"

static TimelineState timeline;
static SongPositionQuery rowQuery = GetSongRow;
static SongPositionQuery orderQuery = GetSongOrder;

const TimelineState& TheTimeline() { return timeline; }

void ResetTimeline() {
  timeline.showSeconds = 0.0f;
  timeline.cachedOrder = 0;
}

void SetSongPositionSource(SongPositionQuery row, SongPositionQuery order) {
  rowQuery = row ? row : GetSongRow;
  orderQuery = order ? order : GetSongOrder;
}

namespace {

void SetupWrithingChains() { SetupChains(WrithingChains); }
void SetupRingChains() { SetupChains(RingChains); }
void SetupPlateRows() { SetupTunnel(PlateRows); }
void SetupCubeTunnel() { SetupTunnel(CubeTunnel); }
void SetupGlassTunnel() { SetupTunnel(GlassTunnel); }

void DrawWrithingChains(float seconds, int32_t row) { DrawChains(seconds, row, 1); }
void DrawRingChains(float seconds, int32_t row) { DrawChains(seconds, row, 0); }

void TiltPlateGrid(float) {
  glTranslatef(0.0f, -0.4f, 0.0f);
  glRotatef(15.0f, 0.0f, 1.0f, 0.0f);
}
void TiltDashGrid(float) { glRotatef(-22.5f, 0.0f, 0.0f, 1.0f); }
void SpinDashGrid(float seconds) { glRotatef(seconds * 200.0f, 0.0f, 0.0f, 1.0f); }

struct SceneEntry {
  int32_t orderLimit;  // the entry holds the orders below this
  void (*setup)();
  void (*draw)(float seconds, int32_t row);
  void (*transform)(float seconds);  // the overlay's transform; null for none
  StreakGrid* ShowState::*grid;
};

constexpr int32_t NoLimit = 0x7FFFFFFF;

constexpr SceneEntry SceneTable[] = {
    {2, SetupWrithingChains, DrawWrithingChains, nullptr, &ShowState::edgeBlockGrid},
    {4, SetupPlateRows, DrawTunnel, TiltPlateGrid, &ShowState::sparseDashGrid},
    {8, SetupCubeTunnel, DrawTunnel, TiltDashGrid, &ShowState::dashGrid},
    {16, SetupRingChains, DrawRingChains, nullptr, &ShowState::edgeBlockGrid},
    {NoLimit, SetupGlassTunnel, DrawTunnel, SpinDashGrid, &ShowState::shortDashGrid},
};

const SceneEntry& PickScene(int32_t order) {
  for (const SceneEntry& entry : SceneTable) {
    if (order < entry.orderLimit) return entry;
  }
  return SceneTable[sizeof SceneTable / sizeof SceneTable[0] - 1];
}

}  // namespace

int32_t DrawShowFrame() {
  const ShowState& show = TheShowState();
  const int32_t row = int32_t(rowQuery(show.showSong));
  timeline.showSeconds = float(double(int32_t(ClockMilliseconds() - show.clockBase)) * 0.001);
  // The order is read only on row-0 frames: an order entered at another row keeps the
  // previous scene until the song next passes row 0.
  if (row == 0) timeline.cachedOrder = int32_t(orderQuery(show.showSong));
  const SceneEntry& entry = PickScene(timeline.cachedOrder);
  if (row == 0) entry.setup();
  entry.draw(timeline.showSeconds, row);

  StreakGrid* grid = show.*entry.grid;
  glLoadIdentity();
  AdvanceStreakGrid(grid);
  if (entry.transform) entry.transform(timeline.showSeconds);
  DrawStreakGrid(grid, row);
  glLoadIdentity();
  DrawShadeBands();
  return 0;
}
