// The box chains scene: arms of chained boxes spinning about the centre, flashing and
// jumping closer on beat rows. Main thread, GL context current.
#pragma once

#include <cstdint>

#include "scenes/box_mesh.h"

// What the chains are set up with.
struct ChainsSettings {
  int32_t segments;  // angle step is 360 div segments; each arm has segments - 1 boxes
  int32_t arms;
  float boxSize;  // edge of the box
};

struct ChainsScene {
  ChainsSettings settings;  // as last set up
  float pulse;              // colour pulse, a whole number 0..50
  float zoom;               // extra distance of the figure from the viewer
  BoxMesh* chainMesh;       // owned; null before the first setup or when the heap failed
};

// Restarts the scene with a fresh box, releasing the one it replaces.
void SetupChains(const ChainsSettings& settings);
// Clears the frame and draws: the writhing chains when writhing is non-zero, else the rings.
void DrawChains(float seconds, int32_t row, uint8_t writhing);
// Releases the box and returns the scene to its zero state.
void ReleaseChains();
// The scene's state, for tests.
const ChainsScene& TheChainsScene();
