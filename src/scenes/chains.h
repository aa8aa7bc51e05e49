// The box chains scene: arms of chained boxes spinning about the centre, flashing and
// jumping closer on beat rows. Main thread, GL context current.
#pragma once

#include <cstdint>

#include "scenes/box_mesh.h"

struct ChainsScene {
  int32_t segments;  // angle step is 360 div segments; each arm has segments - 1 boxes
  int32_t arms;
  float boxSize;
  float pulse;         // colour pulse, a whole number 0..50
  float zoom;          // extra distance of the figure from the viewer
  BoxMesh* chainMesh;  // owned; null before the first setup or when the heap failed
};

// Restarts the scene with a fresh box of edge boxSize, releasing the one it replaces.
void SetupChains(int32_t segments, int32_t arms, float boxSize);
// Clears the frame and draws; wobble non-zero selects the writhing chains, zero the rings.
void DrawChains(float seconds, int32_t row, uint8_t wobble);
// Releases the box and returns the scene to its zero state.
void ReleaseChains();
// The scene's state, for tests.
const ChainsScene& TheChainsScene();
