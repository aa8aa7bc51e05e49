// The fixed-function layer drawing in a real WebGL context: each case sets GL 1.1 state as
// the show does, draws, and reads one pixel back against the colour OpenGL's own rules give.
// The page's script reads the outcome from window.glLayerOutcome ("" when every case held).
#include <GL/gl.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <webgl/webgl1.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/web/gl_layer.h"

namespace {

constexpr int side = 64;  // the canvas, in pixels
std::string failures;

struct Rgb {
  int red, green, blue;
};

// The pixel at (x, y) in normalised device coordinates.
Rgb ReadPixel(float x, float y) {
  uint8_t pixel[4] = {};
  const int column = int((x + 1) * 0.5f * side), row = int((y + 1) * 0.5f * side);
  emscripten_glReadPixels(column < side ? column : side - 1, row < side ? row : side - 1, 1, 1, GL_RGBA,
                          GL_UNSIGNED_BYTE, pixel);
  return {pixel[0], pixel[1], pixel[2]};
}

void Expect(const char* name, Rgb want, float x = 0, float y = 0) {
  const Rgb got = ReadPixel(x, y);
  if (std::abs(got.red - want.red) > 2 || std::abs(got.green - want.green) > 2 ||
      std::abs(got.blue - want.blue) > 2) {
    char line[200];
    snprintf(line, sizeof line, "%s: (%d, %d, %d), not (%d, %d, %d)\n", name, got.red, got.green, got.blue,
             want.red, want.green, want.blue);
    failures += line;
  }
}

// Back to OpenGL's initial state, on a black picture.
void Fresh() {
  StopGlLayer();
  StartGlLayer();
  glViewport(0, 0, side, side);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A quad over the whole square from -size to size at depth z, in the current colour and normal.
void Square(float size, float z) {
  glBegin(GL_QUADS);
  glVertex3f(-size, -size, z);
  glVertex3f(size, -size, z);
  glVertex3f(size, size, z);
  glVertex3f(-size, size, z);
  glEnd();
}

void ImmediateQuad() {
  Fresh();
  glColor4f(1, 0, 0, 1);
  Square(1, 0);
  Expect("an immediate-mode quad", {255, 0, 0});
}

struct PackedVertex {
  float position[3];
  float normal[3];
  uint8_t color[4];
};

void ArraysWithStrideAndByteColours() {
  Fresh();
  const PackedVertex corners[] = {
      {{-1, -1, 0}, {0, 0, 1}, {0, 128, 255, 255}},
      {{1, -1, 0}, {0, 0, 1}, {0, 128, 255, 255}},
      {{1, 1, 0}, {0, 0, 1}, {0, 128, 255, 255}},
      {{-1, 1, 0}, {0, 0, 1}, {0, 128, 255, 255}},
  };
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(PackedVertex), corners[0].position);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(PackedVertex), corners[0].color);
  glDrawArrays(GL_QUADS, 0, 4);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  Expect("client arrays with a stride and byte colours", {0, 128, 255});
}

void TrianglesFromAnOffset() {
  Fresh();
  // Two triangles after three vertices that must not be drawn.
  const float points[] = {-1, -1, 0, -1, -1, 0, -1, -1, 0,  //
                          -1, -1, 0, 1,  -1, 0, 1,  1,  0,  //
                          -1, -1, 0, 1,  1,  0, -1, 1,  0};
  glColor4f(1, 1, 0, 1);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, points);
  glDrawArrays(GL_TRIANGLES, 3, 6);
  glDisableClientState(GL_VERTEX_ARRAY);
  Expect("triangles from an offset in the arrays", {255, 255, 0});
}

// A long quad list whose only visible quad is its last: a list the 16-bit indices wrap on.
void QuadsPastSixteenBitIndices() {
  Fresh();
  const int vertices = 70000;
  std::vector<float> points(size_t(vertices) * 3, 0.0f);
  const float last[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  for (int i = 0; i < 12; ++i) points[size_t(vertices - 4) * 3 + size_t(i)] = last[i];
  glColor4f(0, 1, 0, 1);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, points.data());
  glDrawArrays(GL_QUADS, 0, vertices);
  glDisableClientState(GL_VERTEX_ARRAY);
  Expect("the last quad of 70,000 vertices", {0, 255, 0});
}

void LitWithColourMaterial(const char* name, float normalZ, Rgb want) {
  Fresh();
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  const float light[4] = {0, 0, 1, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glColor4f(0.5f, 0.25f, 0.1f, 1);
  glNormal3f(0, 0, normalZ);
  Square(1, 0);
  Expect(name, want);
}

// The light is placed through the modelview matrix of the moment and then stays in eye space.
void LightPlacedThroughTheModelview() {
  Fresh();
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  glMatrixMode(GL_MODELVIEW);
  glRotatef(90, 0, 1, 0);  // carries +z to +x
  const float light[4] = {0, 0, 1, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glLoadIdentity();
  glColor4f(1, 1, 1, 1);
  glNormal3f(0, 0, 1);
  Square(1, 0);
  // Facing 0: the scene ambient alone, 0.2 of white.
  Expect("a light placed through a rotation", {51, 51, 51});
}

void LinearFog() {
  Fresh();
  glMatrixMode(GL_PROJECTION);
  glFrustum(-1, 1, -1, 1, 1, 20);
  glMatrixMode(GL_MODELVIEW);
  const float blue[4] = {0, 0, 1, 1};
  glFogfv(GL_FOG_COLOR, blue);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, 2);
  glFogf(GL_FOG_END, 10);
  glEnable(GL_FOG);
  glColor4f(1, 0, 0, 1);
  Square(8, -6);  // halfway into the fog
  Expect("linear fog halfway", {128, 0, 128});
  glClear(GL_COLOR_BUFFER_BIT);
  Square(30, -15);  // past its end
  Expect("linear fog past its end", {0, 0, 255});
}

void DepthTest() {
  Fresh();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glColor4f(0, 1, 0, 1);
  Square(1, -0.5f);
  glColor4f(1, 0, 0, 1);
  Square(1, 0.5f);  // behind the green one
  Expect("the depth test", {0, 255, 0});
}

void Blending() {
  Fresh();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 0.5f);
  Square(1, 0);
  Expect("blending half a white", {128, 128, 128});
}

void MatrixStack() {
  Fresh();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslatef(5, 0, 0);  // off the picture
  glPopMatrix();
  glPopMatrix();  // one more than was pushed: nothing changes
  glColor4f(0, 0, 1, 1);
  Square(1, 0);
  Expect("the matrix after a push and pop", {0, 0, 255});
  glClear(GL_COLOR_BUFFER_BIT);
  glTranslatef(0.5f, 0, 0);
  glRotatef(90, 0, 0, 1);
  // Rotated first, then moved: the square lands around (0.5, 0), not around (0, 0.5).
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  glVertex3f(-0.2f, 0.2f, 0);
  glVertex3f(-0.2f, -0.2f, 0);
  glVertex3f(0.2f, -0.2f, 0);
  glVertex3f(0.2f, 0.2f, 0);
  glEnd();
  Expect("a square rotated, then moved", {255, 255, 255}, 0.5f, 0);
  Expect("a square rotated, then moved, leaves the centre", {0, 0, 0});
}

// A frame stepped over draws and clears nothing, but its state changes hold afterwards.
void SkippedDraws() {
  Fresh();
  SkipGlDraws(true);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(1, 0, 0, 1);
  Square(1, 0);
  glTranslatef(5, 0, 0);
  SkipGlDraws(false);
  Expect("draws and clears stepped over", {0, 0, 0});
  glClear(GL_COLOR_BUFFER_BIT);
  Expect("the clear colour set while stepping over", {0, 255, 0});
  glLoadIdentity();
  Square(1, 0);
  Expect("the colour set while stepping over", {255, 0, 0});
}

}  // namespace

int main() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.majorVersion = 1;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
  if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    failures = "no WebGL context\n";
  } else if (const char* reason = StartGlLayer()) {
    failures = std::string("the layer does not start: ") + reason + "\n";
  } else {
    ImmediateQuad();
    ArraysWithStrideAndByteColours();
    TrianglesFromAnOffset();
    QuadsPastSixteenBitIndices();
    // 0.2 scene ambient plus the diffuse term: 0.7 of the colour for a normal of length 0.5,
    // 2.2 (clamped to 1) of it for one of length 2; unit normals would give 1.2 for both.
    LitWithColourMaterial("lighting with a short normal", 0.5f, {89, 45, 18});
    LitWithColourMaterial("lighting with a long normal", 2.0f, {255, 140, 56});
    LightPlacedThroughTheModelview();
    LinearFog();
    DepthTest();
    Blending();
    MatrixStack();
    SkippedDraws();
  }
  EM_ASM({ window.glLayerOutcome = UTF8ToString($0); }, failures.c_str());
  return 0;
}
