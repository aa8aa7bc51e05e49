// The box chains scene: set-up, the beat pulse and the two ways of chaining the links.
#include "scenes/chains.h"

#include <GL/gl.h>
#include <math.h>
#include <string.h>

static ChainsScene chains;

const ChainsScene& TheChainsScene() { return chains; }

void SetupChains(const ChainsSettings& settings) {
  chains.settings = settings;
  chains.pulse = 0.0f;
  chains.zoom = 0.0f;
  DestroyBoxMesh(chains.chainMesh);
  chains.chainMesh = CreateBoxMesh(settings.boxSize, settings.boxSize * 0.1f);
}

void ReleaseChains() {
  DestroyBoxMesh(chains.chainMesh);
  memset(&chains, 0, sizeof chains);
}

namespace {

void TurnArm(int32_t arm, float angle, bool writhing) {
  if (!writhing) {
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
  } else if (arm % 2 == 0) {
    glRotatef(angle, 1.0f, 0.0f, 0.0f);
    glRotatef(angle, 0.0f, 1.0f, 0.0f);
  } else {
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glRotatef(angle, 0.0f, 1.0f, 0.0f);
  }
}

// Each link is placed relative to the one before it, so a turn carries every later link.
void StepLink(int32_t arm, int32_t link, int32_t step, float seconds, bool writhing) {
  if (!writhing) {
    glRotatef(float(step), 0.0f, 1.0f, 0.0f);
    glTranslatef(1.0f, 0.0f, 0.0f);
    return;
  }
  const float v = float(link) * seconds;
  const float fan = float((arm + 1) * step);
  const float swing = 25.0f * float(sin(0.2f * v));
  const float twist = 40.0f * float(sin(0.5f * v));
  const float roll = 15.0f * float(sin(0.1f * v));
  if (arm % 2 != 0) {
    glTranslatef(1.0f, 0.0f, 0.0f);
    glRotatef(swing + fan, 1.0f, 0.0f, 0.0f);
    glRotatef(twist, 0.0f, 0.0f, 1.0f);
  } else {
    glTranslatef(0.0f, 0.0f, 1.0f);
    glRotatef(swing, 1.0f, 0.0f, 0.0f);
    glRotatef(twist + fan, 0.0f, 0.0f, 1.0f);
  }
  glRotatef(roll, 0.0f, 1.0f, 0.0f);
}

void ColourLink(BoxMesh& mesh, int32_t pulse, int32_t link, bool writhing) {
  const int32_t shade = writhing ? 0 : link;  // the rings shade from link to link
  mesh.SetColour(uint8_t(2 * (pulse + 50 + shade)), uint8_t(pulse - 106 - 2 * shade), uint8_t(3 * pulse + 50),
                 255);
}

}  // namespace

void DrawChains(float seconds, int32_t row, uint8_t writhing) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const int32_t pulse = int32_t(chains.pulse);  // the colour of this frame is the faded one
  chains.zoom += 0.02f;
  chains.pulse = chains.pulse - 1.0f < 0.0f ? 0.0f : chains.pulse - 1.0f;
  if (row % 16 == 0 || row % 60 == 0) {
    chains.zoom = writhing ? 0.0f : -10.0f;
    chains.pulse = 50.0f;
  }
  // Before the first set-up (segments 0) or after a failed allocation there is nothing to
  // chain: the frame stays cleared.
  if (!chains.chainMesh || chains.settings.segments < 1) return;
  BoxMesh& mesh = *chains.chainMesh;
  const int32_t step = 360 / chains.settings.segments;
  const float t = seconds;
  for (int32_t arm = 0; arm < chains.settings.arms; ++arm) {
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -18.0f - chains.zoom);
    glRotatef(50.0f * t, 0.0f, 1.0f, 0.0f);
    glRotatef(40.0f * t, 1.0f, 0.0f, 0.0f);
    glRotatef(25.0f * t, 0.0f, 0.0f, 1.0f);
    TurnArm(arm, float(arm * step) + 10.0f * t, writhing != 0);
    for (int32_t link = 1; link < chains.settings.segments; ++link) {
      ColourLink(mesh, pulse, link, writhing != 0);
      StepLink(arm, link, step, t, writhing != 0);
      mesh.Draw();
    }
  }
}
