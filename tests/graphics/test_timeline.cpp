// The timeline: the audible order picks scene, variant and grid; the order is read only on
// row-0 frames; every row-0 frame sets the scene up again; the seconds clock.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "music/playback.h"
#include "platform/headless/virtual_audio.h"
#include "platform/headless/virtual_clock.h"
#include "scenes/chains.h"
#include "scenes/tunnel.h"
#include "show/show.h"
#include "show/show_state.h"
#include "show_drawing.h"

namespace {

// A scripted song position in place of the player's, one (order, row) per frame.
struct PositionScript {
  std::vector<std::pair<uint32_t, uint32_t>> frames;
  size_t frame = 0;
  int orderReads = 0;
};
PositionScript script;

uint32_t ScriptedRow(Song*) { return script.frames[script.frame].second; }
uint32_t ScriptedOrder(Song*) {
  ++script.orderReads;
  return script.frames[script.frame].first;
}

class Timeline : public ShowDrawing {
 protected:
  void SetUp() override {
    ShowDrawing::SetUp();
    script = PositionScript{};
    SetSongPositionSource(ScriptedRow, ScriptedOrder);
  }
  // Draws one frame at (order, row) and returns its number.
  void DrawAt(uint32_t order, uint32_t row) {
    script.frames.push_back({order, row});
    script.frame = script.frames.size() - 1;
    EXPECT_EQ(DrawShowFrame(), 0);
  }
};

enum class Scene { chains, tunnel };

// Which scene a frame set up: each setup builds a fresh box where the released one was null.
Scene SceneSetUpBy(std::function<void()> frame) {
  ReleaseChains();
  ReleaseTunnel();
  frame();
  EXPECT_NE(TheChainsScene().chainMesh == nullptr, TheTunnelScene().tunnelMesh == nullptr);
  return TheChainsScene().chainMesh ? Scene::chains : Scene::tunnel;
}

std::vector<float> GridOffsets() {
  const ShowState& show = TheShowState();
  return {show.dashGrid->offsetX, show.edgeBlockGrid->offsetX, show.sparseDashGrid->offsetX,
          show.shortDashGrid->offsetX};
}

}  // namespace

TEST_F(Timeline, PicksSceneVariantAndGridByOrder) {
  enum Grid { dash, edgeBlock, sparseDash, shortDash };
  struct Case {
    uint32_t order;
    Scene scene;
    int32_t arms;      // chains: 20 writhing, 9 rings
    uint8_t ringMode;  // tunnel: 0 plates, 1 rings
    float boxSize;
    Grid grid;
  };
  const Case cases[] = {
      {0, Scene::chains, 20, 0, 1.0f, edgeBlock},  {1, Scene::chains, 20, 0, 1.0f, edgeBlock},
      {2, Scene::tunnel, 0, 0, 1.0f, sparseDash},  {3, Scene::tunnel, 0, 0, 1.0f, sparseDash},
      {4, Scene::tunnel, 0, 1, 1.0f, dash},        {7, Scene::tunnel, 0, 1, 1.0f, dash},
      {8, Scene::chains, 9, 0, 0.5f, edgeBlock},   {15, Scene::chains, 9, 0, 0.5f, edgeBlock},
      {16, Scene::tunnel, 0, 1, 2.3f, shortDash},  {100, Scene::tunnel, 0, 1, 2.3f, shortDash},
      {255, Scene::tunnel, 0, 1, 2.3f, shortDash},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    const std::vector<float> before = GridOffsets();
    ASSERT_EQ(SceneSetUpBy([&] { DrawAt(c.order, 0); }), c.scene);
    if (c.scene == Scene::chains) {
      EXPECT_EQ(TheChainsScene().settings.arms, c.arms);
      EXPECT_FLOAT_EQ(TheChainsScene().settings.boxSize, c.boxSize);
      // Row 0 is a beat: the writhing chains reset to distance 0, the rings jump to -10.
      EXPECT_FLOAT_EQ(TheChainsScene().zoom, c.arms == 20 ? 0.0f : -10.0f);
    } else {
      EXPECT_EQ(TheTunnelScene().settings.ringMode, c.ringMode);
      EXPECT_FLOAT_EQ(TheTunnelScene().settings.boxSize, c.boxSize);
    }
    // Only the entry's own grid moves (the edge blocks have no velocity, so none does).
    const std::vector<float> after = GridOffsets();
    for (int g = 0; g < 4; ++g) {
      if (g == c.grid && g != edgeBlock) {
        EXPECT_NE(after[g], before[g]) << "grid " << g;
      } else {
        EXPECT_EQ(after[g], before[g]) << "grid " << g;
      }
    }
  }
}

// The clear and fog colours each scene leaves: the start-up dark red until the first tunnel
// frame, the tunnel's dark brown after it, kept by the rings. (The pictures themselves are
// checked scene by scene in test_scenes.cpp.)
TEST_F(Timeline, TheSceneColoursFollowTheOrder) {
  auto clearColour = [] {
    GLfloat clear[4], fog[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetFloatv(GL_FOG_COLOR, fog);
    EXPECT_EQ(std::vector<float>(clear, clear + 4), std::vector<float>(fog, fog + 4));
    return std::vector<float>(clear, clear + 3);
  };
  const std::vector<float> darkRed{0.1f, 0.0f, 0.0f}, brown{0.1f, 0.04f, 0.0f};
  DrawAt(0, 0);
  EXPECT_EQ(clearColour(), darkRed);
  DrawAt(4, 0);
  EXPECT_EQ(clearColour(), brown);
  DrawAt(8, 0);
  EXPECT_EQ(clearColour(), brown);
  DrawAt(0, 0);
  EXPECT_EQ(clearColour(), brown) << "the writhing chains too, once a tunnel has drawn";
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "on again after the overlays";
}

// The order is read only on frames whose row is 0; an order entered at another row keeps
// the previous scene until the song next passes row 0.
TEST_F(Timeline, ReadsTheOrderOnlyOnRowZeroFrames) {
  DrawAt(0, 0);
  DrawAt(0, 1);
  DrawAt(4, 4);  // order 4 entered at row 4: still the chains
  EXPECT_EQ(script.orderReads, 1);
  EXPECT_EQ(TheTimeline().cachedOrder, 0);
  EXPECT_EQ(TheTunnelScene().tunnelMesh, nullptr);
  DrawAt(4, 0);
  EXPECT_EQ(script.orderReads, 2);
  EXPECT_EQ(TheTimeline().cachedOrder, 4);
  ASSERT_NE(TheTunnelScene().tunnelMesh, nullptr);
  DrawAt(9, 4);  // a flash row of the tunnel: the tunnel still draws
  EXPECT_EQ(TheTunnelScene().flash, 50);
  EXPECT_EQ(TheTimeline().cachedOrder, 4);
  EXPECT_EQ(script.orderReads, 2);
}

TEST_F(Timeline, WithoutARowZeroFrameTheSceneNeverChanges) {
  DrawAt(0, 0);
  float pulse = TheChainsScene().pulse;
  for (uint32_t order : {2u, 4u, 8u, 16u}) {
    SCOPED_TRACE(order);
    DrawAt(order, 3);
    EXPECT_EQ(TheTimeline().cachedOrder, 0);
    EXPECT_EQ(TheTunnelScene().tunnelMesh, nullptr) << "never set up";
    EXPECT_EQ(TheChainsScene().pulse, pulse - 1.0f) << "the chains go on drawing";
    pulse = TheChainsScene().pulse;
  }
}

// Every row-0 frame sets the scene up again, resetting its counters: the flash raised on
// row 4 is gone on the next row-0 frame, where it would only have faded by one.
TEST_F(Timeline, SetsTheSceneUpAgainOnEveryRowZeroFrame) {
  DrawAt(4, 0);
  DrawAt(4, 4);
  EXPECT_EQ(TheTunnelScene().flash, 50);
  DrawAt(4, 5);
  EXPECT_EQ(TheTunnelScene().flash, 49);
  DrawAt(5, 0);
  EXPECT_EQ(TheTunnelScene().flash, 0);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(SceneSetUpBy([&] { DrawAt(5, 0); }), Scene::tunnel) << "each repeated row-0 frame";
  }
}

TEST_F(Timeline, SecondsClockIsSignedMillisecondsSinceTheBase) {
  SetVirtualClock(1500);
  DrawAt(0, 1);
  EXPECT_FLOAT_EQ(TheTimeline().showSeconds, 1.5f);
  // A base just before the 32-bit counter wraps: the difference still counts forward.
  StopShow();
  SetVirtualClock(0xFFFFFF00u);
  ProgressCallback progress{nullptr, nullptr};
  ASSERT_EQ(StartShow(progress), 1);
  SetSongPositionSource(ScriptedRow, ScriptedOrder);
  SetVirtualClock(0x100u);
  DrawAt(0, 1);
  EXPECT_FLOAT_EQ(TheTimeline().showSeconds, 0.512f);
}

// The real player on the virtual device: the picture follows the block now audible.
TEST_F(ShowDrawing, TimelineFollowsTheAudibleSongPosition) {
  Song* song = TheShowState().showSong;
  ASSERT_TRUE(VirtualAudioIsPlaying());
  EXPECT_EQ(DrawShowFrame(), 0);
  EXPECT_EQ(TheChainsScene().settings.arms, 20);
  // Play block by block until order 2 is heard at row 0, at most three minutes of song.
  bool reached = false;
  for (int block = 0; block < 3 * 60 * 50 && !reached; ++block) {
    ASSERT_TRUE(VirtualAudioAdvance(RingBlockBytes, nullptr));
    ASSERT_TRUE(VirtualAudioSettle());
    reached = GetSongOrder(song) == 2 && GetSongRow(song) == 0;
  }
  ASSERT_TRUE(reached);
  EXPECT_EQ(DrawShowFrame(), 0);
  EXPECT_EQ(TheTimeline().cachedOrder, 2);
  ASSERT_NE(TheTunnelScene().tunnelMesh, nullptr);
  EXPECT_EQ(TheTunnelScene().settings.ringMode, 0) << "the plates of orders 2 and 3";
}
