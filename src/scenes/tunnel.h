// The box tunnel scene: slices of boxes travelling towards the viewer, as rings (a tunnel)
// or as coiling rows (a floor). Main thread, GL context current.
#pragma once

#include <cstdint>

#include "scenes/box_mesh.h"

// What a tunnel is set up with.
struct TunnelSettings {
  int8_t boxesPerSlice;
  int8_t sliceCount;
  float boxSize;      // x and z size; anything but exactly 1.0 also lowers the scene
  float boxStep;      // step along local x before each box
  uint8_t ringMode;   // non-zero: rings; zero: rows
  float travelSpeed;  // units per second; slices are travelSpeed * 0.1 apart
  uint8_t baseRed;
  uint8_t baseGreen;
  uint8_t boxBlue;
  uint8_t boxAlpha;
  int8_t sliceOffsetX;
  float boxHeight;  // y size of the box
};

struct TunnelScene {
  TunnelSettings settings;  // as last set up
  int8_t flash;             // 0..50, raised on flash rows, minus 1 per drawn frame
  BoxMesh* tunnelMesh;      // owned; null before the first setup or when the heap failed
};

// Restarts the scene with a fresh box, releasing the one it replaces.
void SetupTunnel(const TunnelSettings& settings);
// Sets the clear colour, fog colour and light, clears the frame and draws.
void DrawTunnel(float seconds, int32_t row);
// Releases the box and returns the scene to its zero state.
void ReleaseTunnel();
// The scene's state, for tests.
const TunnelScene& TheTunnelScene();
