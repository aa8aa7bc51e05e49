// The box tunnel scene: set-up, the flash, the travelling slice window and the highlights.
#include "scenes/tunnel.h"

#include <GL/gl.h>
#include <math.h>
#include <string.h>

static TunnelScene tunnel;

const TunnelScene& TheTunnelScene() { return tunnel; }

void SetupTunnel(const TunnelSettings& settings) {
  tunnel.settings = settings;
  tunnel.flash = 0;
  DestroyBoxMesh(tunnel.tunnelMesh);
  tunnel.tunnelMesh = CreateBoxMesh(settings.boxSize, settings.boxSize * 0.1f);
  if (tunnel.tunnelMesh) tunnel.tunnelMesh->SetSize(settings.boxSize, settings.boxHeight, settings.boxSize);
}

void ReleaseTunnel() {
  DestroyBoxMesh(tunnel.tunnelMesh);
  memset(&tunnel, 0, sizeof tunnel);
}

namespace {

// Nearest integer with halves going to the even neighbour.
int32_t RoundHalfEven(double value) {
  double lower = floor(value);
  double fraction = value - lower;
  int32_t result = int32_t(lower);
  if (fraction > 0.5 || (fraction == 0.5 && (result & 1) != 0)) ++result;
  return result;
}

// The view of the whole scene: tilted, turned by the sway (the sine of the time), lowered
// for a box other than 1.0 and carried along the travel.
void PlaceBase(float seconds, float sway) {
  glRotatef(15.0f, 1.0f, 0.0f, 0.0f);
  if (tunnel.settings.boxSize != 1.0f) glTranslatef(0.0f, -7.0f, 0.0f);
  glRotatef(10.0f * sway + 22.0f, 0.0f, 1.0f, 0.0f);
  if (tunnel.settings.ringMode) {
    glRotatef(12.0f * seconds - 5.0f, 0.0f, 0.0f, 1.0f);
  } else {
    glTranslatef(0.0f, -3.0f, 0.0f);
  }
  glTranslatef(0.0f, -5.0f, tunnel.settings.travelSpeed * seconds);
}

// Every fifth slice is highlighted, its neighbours less so; the flash brightens both.
void ColourSlice(BoxMesh& mesh, int32_t slice, int32_t shimmer) {
  const int32_t remainder = slice % 5;
  int32_t red = tunnel.settings.baseRed + shimmer;
  int32_t green = tunnel.settings.baseGreen + shimmer;
  if (remainder == 0) {
    red += tunnel.flash + 40;
    green += tunnel.flash + 50;
  } else if (remainder == 1 || remainder == 4) {
    red += tunnel.flash + 10;
    green += tunnel.flash + 20;
  }
  mesh.SetColour(uint8_t(red), uint8_t(green), tunnel.settings.boxBlue, tunnel.settings.boxAlpha);
}

}  // namespace

void DrawTunnel(float seconds, int32_t row) {
  const float t = seconds;
  const float sway = float(sin(t));
  const float dark[4] = {0.1f, 0.04f, 0.0f, 1.0f};
  glClearColor(dark[0], dark[1], dark[2], dark[3]);
  glFogfv(GL_FOG_COLOR, dark);
  // Given while the matrix is still the identity every frame ends with: fixed in eye space.
  const float light[4] = {sway, 1.0f, 1.0f, 0.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  PlaceBase(t, sway);
  glPushMatrix();

  tunnel.flash = tunnel.flash - 1 < 0 ? 0 : int8_t(tunnel.flash - 1);
  if (row % 4 == 0 && row % 8 != 0) tunnel.flash = 50;

  // Red and green shimmer together, up to 20 either way.
  const int32_t shimmer = RoundHalfEven(20.0 * sin(3.0 * t));
  // The window of slice indices moves with the travel, so the drawn slices always span
  // the same depth while each one glides towards the viewer.
  const int32_t first = RoundHalfEven(-0.5 * tunnel.settings.travelSpeed * t);
  BoxMesh* mesh = tunnel.tunnelMesh;
  for (int32_t slice = -1 - first; mesh && slice <= tunnel.settings.sliceCount - 2 - first; ++slice) {
    glPopMatrix();
    glPushMatrix();
    if (tunnel.settings.ringMode) {
      glRotatef(15.0f * float(sin(float(slice))), 0.0f, 0.0f, 1.0f);
    } else {
      glTranslatef(0.0f, 0.5f * float(sin(float(slice) + t)), 0.0f);
    }
    glTranslatef(float(tunnel.settings.sliceOffsetX), 0.0f,
                 -float(slice) * tunnel.settings.travelSpeed * 0.1f);
    for (int32_t box = 0; box < tunnel.settings.boxesPerSlice; ++box) {
      ColourSlice(*mesh, slice, shimmer);
      glTranslatef(tunnel.settings.boxStep, 0.0f, 0.0f);
      if (tunnel.settings.ringMode) {
        glRotatef(360.0f / float(tunnel.settings.boxesPerSlice), 0.0f, 0.0f, 1.0f);
      } else {
        glTranslatef(0.0f, sway, 0.0f);
        glRotatef(50.0f * t, 1.0f, 0.0f, 0.0f);
      }
      mesh->Draw();
    }
  }
  glPopMatrix();
}
