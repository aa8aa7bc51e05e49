// The two scenes drawn headless under the show's render state: clear colours, the chains'
// beat, the tunnel's highlighted slices and its flash.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "scenes/chains.h"
#include "scenes/tunnel.h"
#include "show/show_settings.h"
#include "show_drawing.h"

namespace {

const Rgb startupRed{26, 0, 0};
const Rgb tunnelBrown{26, 10, 0};

// Every frame of the show ends on the identity matrix, under which the tunnel places its light.
void DrawTunnelFrame(float seconds, int32_t row) {
  DrawTunnel(seconds, row);
  glLoadIdentity();
}

// Mean colour over the pixels where mask is set.
Rgb MeanOver(const Frame& frame, const std::vector<bool>& mask) {
  long sum[3] = {0, 0, 0};
  long count = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (!mask[i]) continue;
    for (int c = 0; c < 3; ++c) sum[c] += frame.rgba[4 * i + c];
    ++count;
  }
  if (count == 0) return {-1, -1, -1};
  return {int(sum[0] / count), int(sum[1] / count), int(sum[2] / count)};
}

// Pixels under the mask whose colour is not the given one.
long CountOtherOver(const Frame& frame, const std::vector<bool>& mask, const Rgb& colour) {
  long count = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    const uint8_t* p = &frame.rgba[4 * i];
    count += mask[i] && !(Rgb{p[0], p[1], p[2]} == colour);
  }
  return count;
}

long CountSet(const std::vector<bool>& mask) {
  long count = 0;
  for (bool set : mask) count += set;
  return count;
}

}  // namespace

using Scenes = ShowDrawing;

// The start-up state's dark red until the tunnel draws, its dark brown from then on, also
// under the rings that follow it.
TEST_F(Scenes, EachSceneClearsToItsColour) {
  SetupChains({.segments = 22, .arms = 0, .boxSize = 1.0f});  // no arms: nothing but the cleared frame
  DrawChains(0.5f, 1, 1);
  Frame empty = ReadFrame();
  EXPECT_EQ(empty.CountOther(startupRed), 0);

  SetupChains(WrithingChains);
  DrawChains(0.5f, 1, 1);
  Frame chains = ReadFrame();
  EXPECT_EQ(chains.MostCommon(), startupRed);
  EXPECT_GT(chains.CountOther(startupRed), 10000) << "the boxes are drawn";

  SetupTunnel(CubeTunnel);
  DrawTunnel(0.5f, 1);
  Frame tunnel = ReadFrame();
  EXPECT_EQ(tunnel.MostCommon(), tunnelBrown);
  EXPECT_GT(tunnel.CountOther(tunnelBrown), 10000);

  SetupChains(RingChains);
  DrawChains(0.5f, 1, 0);
  Frame rings = ReadFrame();
  EXPECT_EQ(rings.MostCommon(), tunnelBrown);
  EXPECT_GT(rings.CountOther(tunnelBrown), 1000);
}

// Beat rows (multiples of 16 or 60) flash the boxes and reset the distance; the first frame
// of the row still shows the faded colour, the second the full flash.
TEST_F(Scenes, ChainsBeatLightsTheBoxesAndBringsThemCloser) {
  struct Variant {
    ChainsSettings settings;
    uint8_t writhing;
  };
  // The writhing arms reach far past the picture's edges, so their distance shows on one
  // lone box; the rings are seen whole.
  for (const Variant& variant :
       {Variant{{.segments = 2, .arms = 1, .boxSize = 1.0f}, 1}, Variant{RingChains, 0}}) {
    SCOPED_TRACE(int(variant.writhing));
    SetupChains(variant.settings);
    const float t = 3.0f;
    for (int frame = 0; frame < 300; ++frame) DrawChains(t, 1, variant.writhing);  // faded, drifted off
    EXPECT_EQ(TheChainsScene().pulse, 0.0f);
    Frame quiet = ReadFrame();
    DrawChains(t, 16, variant.writhing);
    Frame firstBeat = ReadFrame();
    DrawChains(t, 16, variant.writhing);
    Frame beat = ReadFrame();

    const Rgb background = quiet.MostCommon();
    const int quietPixels = quiet.CountOther(background);
    EXPECT_GT(quietPixels, 500);
    EXPECT_GT(firstBeat.CountOther(background), quietPixels * 3 / 2) << "closer, so larger";

    // Same figure, new colour: every pixel that changed got brighter.
    std::vector<bool> changed = Difference(firstBeat, beat);
    EXPECT_GT(CountSet(changed), quietPixels) << "the whole larger figure recoloured";
    const Rgb faded = MeanOver(firstBeat, changed);
    const Rgb lit = MeanOver(beat, changed);
    // The flash colour (200, 200, 200) against the faded (100, 150, 50), seen through the fog.
    EXPECT_GT(lit.Brightness(), faded.Brightness() + 30) << faded << " -> " << lit;
    EXPECT_GT(lit.blue, faded.blue + 20) << faded << " -> " << lit;
  }
}

TEST_F(Scenes, ChainsBeatRowsAndPulseDecay) {
  struct Case {
    int32_t row;
    bool beat;
  };
  const Case cases[] = {{0, true},  {16, true}, {32, true},  {48, true},  {60, true}, {120, true},
                        {1, false}, {8, false}, {30, false}, {63, false}, {4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    SetupChains({.segments = 22, .arms = 0, .boxSize = 0.5f});
    for (int frame = 0; frame < 5; ++frame) DrawChains(0.0f, 7, 0);
    DrawChains(0.0f, c.row, 0);
    EXPECT_EQ(TheChainsScene().pulse, c.beat ? 50.0f : 0.0f);
    EXPECT_NEAR(TheChainsScene().zoom, c.beat ? -10.0f : 0.12f, 1e-4f);
  }
  // Fifty frames after the beat the pulse is spent, and it never goes below zero.
  SetupChains({.segments = 22, .arms = 0, .boxSize = 0.5f});
  DrawChains(0.0f, 16, 1);
  for (int frame = 0; frame < 49; ++frame) DrawChains(0.0f, 17, 1);
  EXPECT_EQ(TheChainsScene().pulse, 1.0f);
  DrawChains(0.0f, 17, 1);
  EXPECT_EQ(TheChainsScene().pulse, 0.0f);
  for (int frame = 0; frame < 10; ++frame) DrawChains(0.0f, 17, 1);
  EXPECT_EQ(TheChainsScene().pulse, 0.0f);
}

// One lone link, seen without light and fog, shows its colour as computed: faded on the
// first frame of a beat row, the full flash from the second.
TEST_F(Scenes, ChainsColoursFollowThePulse) {
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  struct Case {
    uint8_t writhing;
    Rgb faded, lit;
  };
  // Rings: (2 (p + 50 + j), p - 106 - 2 j, 3 p + 50) for link j = 1; writhing: no j term.
  for (const Case& c : {Case{0, {102, 148, 50}, {202, 198, 200}}, Case{1, {100, 150, 50}, {200, 200, 200}}}) {
    SCOPED_TRACE(int(c.writhing));
    SetupChains({.segments = 2, .arms = 1, .boxSize = 1.0f});
    auto boxColour = [&](int32_t row) {
      DrawChains(0.0f, row, c.writhing);
      Frame frame = ReadFrame();
      std::map<std::tuple<int, int, int>, int> counts;
      for (size_t i = 0; i < frame.rgba.size(); i += 4) {
        Rgb pixel{frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
        if (!(pixel == startupRed)) ++counts[{pixel.red, pixel.green, pixel.blue}];
      }
      EXPECT_EQ(counts.size(), 1u) << "one flat colour";
      if (counts.empty()) return Rgb{-1, -1, -1};
      auto [red, green, blue] = counts.begin()->first;
      return Rgb{red, green, blue};
    };
    EXPECT_EQ(boxColour(1), c.faded);
    EXPECT_EQ(boxColour(16), c.faded) << "first frame of the beat row";
    EXPECT_EQ(boxColour(16), c.lit);
    EXPECT_EQ(boxColour(17), c.lit) << "the row after the beat still shows the pulse set on it";
    EXPECT_EQ(boxColour(17), (Rgb{c.lit.red - 2, c.lit.green - 1, c.lit.blue - 3})) << "one step of the fade";
  }
}

// Slices of one tunnel frame, one at a time: slice i is what appears when the window grows
// from i + 1 to i + 2 slices (at t = 0 the slices drawn are -1 .. sliceCount - 2, the new one
// the farthest). Without lighting and fog each slice shows its colour exactly.
TEST_F(Scenes, TunnelHighlightsEveryFifthSliceAndTheFlashBrightensIt) {
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  struct Expected {
    int slice;
    Rgb quiet;  // flash 0
    Rgb flash;  // flash 50
  };
  // Cube tunnel: base (128, 128, 255); +40/+50 on slices 0, 5, 10, +10/+20 on their neighbours.
  // Slice 0 passes the viewer at t = 0 and is out of sight; the nearest seen is slice 1.
  const Rgb plain{128, 128, 255}, near{138, 148, 255}, nearFlash{188, 198, 255};
  const Rgb fifth{168, 178, 255}, fifthFlash{218, 228, 255};
  const Expected expected[] = {
      {1, near, nearFlash},   {2, plain, plain},       {3, plain, plain}, {4, near, nearFlash},
      {5, fifth, fifthFlash}, {6, near, nearFlash},    {7, plain, plain}, {8, plain, plain},
      {9, near, nearFlash},   {10, fifth, fifthFlash},
  };
  auto drawSlices = [](int8_t count, int32_t row) {
    TunnelSettings settings = CubeTunnel;
    settings.sliceCount = count;
    SetupTunnel(settings);
    DrawTunnelFrame(0.0f, row);
    return ReadFrame();
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.slice);
    const int8_t count = int8_t(e.slice + 2);
    std::vector<bool> slice = Difference(drawSlices(int8_t(count - 1), 1), drawSlices(count, 1));
    ASSERT_GT(CountSet(slice), 200);
    Frame quiet = drawSlices(count, 1);
    Frame flash = drawSlices(count, 4);
    // Exactly, not on average: every pixel of the slice has its colour.
    EXPECT_EQ(CountOtherOver(quiet, slice, e.quiet), 0) << MeanOver(quiet, slice);
    EXPECT_EQ(CountOtherOver(flash, slice, e.flash), 0) << MeanOver(flash, slice);
  }
}

// Under the show's light and fog: the flash changes only the highlighted slices, brighter.
TEST_F(Scenes, TunnelFlashBrightensUnderTheShowLight) {
  SetupTunnel(CubeTunnel);
  DrawTunnelFrame(0.5f, 1);
  Frame quiet = ReadFrame();
  DrawTunnelFrame(0.5f, 4);
  Frame flash = ReadFrame();
  std::vector<bool> changed = Difference(quiet, flash);
  const long changedPixels = CountSet(changed);
  EXPECT_GT(changedPixels, 20000);
  EXPECT_LT(changedPixels, long(FrameWidth) * FrameHeight - 100000)
      << "plain slices and the fogged far end stay";
  EXPECT_GT(MeanOver(flash, changed).Brightness(), MeanOver(quiet, changed).Brightness() + 30);
}

TEST_F(Scenes, TunnelFlashRowsAndDecay) {
  struct Case {
    int32_t row;
    bool flash;
  };
  const Case cases[] = {{4, true},  {12, true},  {20, true}, {252, true}, {0, false},
                        {8, false}, {16, false}, {6, false}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    TunnelSettings noSlices = CubeTunnel;
    noSlices.sliceCount = 0;
    SetupTunnel(noSlices);
    DrawTunnel(0.0f, c.row);
    EXPECT_EQ(TheTunnelScene().flash, c.flash ? 50 : 0);
  }
  DrawTunnel(0.0f, 4);
  for (int frame = 0; frame < 49; ++frame) DrawTunnel(0.0f, 5);
  EXPECT_EQ(TheTunnelScene().flash, 1);
  DrawTunnel(0.0f, 5);
  EXPECT_EQ(TheTunnelScene().flash, 0);
  DrawTunnel(0.0f, 5);
  EXPECT_EQ(TheTunnelScene().flash, 0);
}

// A frame before any set-up (or after the heap refused the box) clears and keeps counting,
// and draws no boxes.
TEST_F(Scenes, DrawsWithoutABoxClearOnly) {
  ReleaseChains();
  DrawChains(1.0f, 16, 0);
  EXPECT_EQ(ReadFrame().CountOther(startupRed), 0);
  EXPECT_EQ(TheChainsScene().pulse, 50.0f);
  ReleaseTunnel();
  DrawTunnel(1.0f, 4);
  EXPECT_EQ(ReadFrame().CountOther(tunnelBrown), 0);
  EXPECT_EQ(TheTunnelScene().flash, 50);
}

// Translucent glass tunnel of orders 16 on: boxes of alpha 178 let the background through.
TEST_F(Scenes, GlassTunnelIsTranslucentAndLowered) {
  SetupTunnel(GlassTunnel);
  EXPECT_FLOAT_EQ(TheTunnelScene().tunnelMesh->sizeY, 1.0f);
  EXPECT_FLOAT_EQ(TheTunnelScene().tunnelMesh->sizeX, 2.3f);
  DrawTunnel(0.5f, 1);
  Frame glass = ReadFrame();
  EXPECT_EQ(glass.MostCommon(), tunnelBrown);
  // Lowered by 7 units: the boxes fill the lower half far more than the upper.
  double upper = glass.MeanBrightness(60, 300), lower = glass.MeanBrightness(420, 660);
  EXPECT_GT(lower, upper);
}
