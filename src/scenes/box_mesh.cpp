// The bevelled box's geometry rules, colouring and drawing.
#include "scenes/box_mesh.h"

#include <GL/gl.h>
#include <string.h>

#include <new>

#include "platform/heap.h"

namespace {

// A vertex coordinate code per axis: +-1 is +-h (the face's half extent), +-2 is +-(h + bevel).
struct QuadRule {
  int8_t normal[3];
  int8_t corners[4][3];
};

// Edge strips first (quads 0..11), then the faces +z, -z, +x, -x, +y, -y; drawing order.
constexpr QuadRule QuadRules[18] = {
    {{1, 0, -1}, {{1, 1, -2}, {1, -1, -2}, {2, -1, -1}, {2, 1, -1}}},
    {{1, 0, 1}, {{1, 1, 2}, {1, -1, 2}, {2, -1, 1}, {2, 1, 1}}},
    {{-1, 0, 1}, {{-1, 1, 2}, {-1, -1, 2}, {-2, -1, 1}, {-2, 1, 1}}},
    {{-1, 0, -1}, {{-1, 1, -2}, {-1, -1, -2}, {-2, -1, -1}, {-2, 1, -1}}},
    {{0, -1, -1}, {{1, -1, -2}, {-1, -1, -2}, {-1, -2, -1}, {1, -2, -1}}},
    {{0, 1, -1}, {{1, 1, -2}, {-1, 1, -2}, {-1, 2, -1}, {1, 2, -1}}},
    {{0, 1, 1}, {{1, 1, 2}, {-1, 1, 2}, {-1, 2, 1}, {1, 2, 1}}},
    {{0, -1, 1}, {{1, -1, 2}, {-1, -1, 2}, {-1, -2, 1}, {1, -2, 1}}},
    {{-1, -1, 0}, {{-1, -2, 1}, {-1, -2, -1}, {-2, -1, -1}, {-2, -1, 1}}},
    {{1, -1, 0}, {{1, -2, 1}, {1, -2, -1}, {2, -1, -1}, {2, -1, 1}}},
    {{1, 1, 0}, {{1, 2, 1}, {1, 2, -1}, {2, 1, -1}, {2, 1, 1}}},
    {{-1, 1, 0}, {{-1, 2, 1}, {-1, 2, -1}, {-2, 1, -1}, {-2, 1, 1}}},
    {{0, 0, 1}, {{-1, 1, 2}, {1, 1, 2}, {1, -1, 2}, {-1, -1, 2}}},
    {{0, 0, -1}, {{-1, 1, -2}, {1, 1, -2}, {1, -1, -2}, {-1, -1, -2}}},
    {{1, 0, 0}, {{2, 1, 1}, {2, 1, -1}, {2, -1, -1}, {2, -1, 1}}},
    {{-1, 0, 0}, {{-2, 1, 1}, {-2, 1, -1}, {-2, -1, -1}, {-2, -1, 1}}},
    {{0, 1, 0}, {{-1, 2, 1}, {-1, 2, -1}, {1, 2, -1}, {1, 2, 1}}},
    {{0, -1, 0}, {{-1, -2, 1}, {-1, -2, -1}, {1, -2, -1}, {1, -2, 1}}},
};

// The corners' signs in drawing order; a corner's normal is its signs.
constexpr int8_t CornerSigns[8][3] = {
    {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1},
};

float Coordinate(int8_t code, float half, float bevel) {
  float magnitude = (code == 2 || code == -2) ? half + bevel : half;
  return code < 0 ? -magnitude : magnitude;
}

void SetVertex(BoxVertex& vertex, const int8_t code[3], const int8_t normal[3], const float half[3],
               float bevel) {
  for (int axis = 0; axis < 3; ++axis) {
    vertex.position[axis] = Coordinate(code[axis], half[axis], bevel);
    vertex.normal[axis] = float(normal[axis]);
  }
  memset(vertex.colour, 0, sizeof vertex.colour);
}

void PointArrays(const BoxVertex* first) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(BoxVertex), first->position);
  glEnableClientState(GL_NORMAL_ARRAY);
  glNormalPointer(GL_FLOAT, sizeof(BoxVertex), first->normal);
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BoxVertex), first->colour);
}

void DisableArrays() {
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

BoxMesh::BoxMesh(float size, float bevelWidth) : bevel(bevelWidth), sizeX(size), sizeY(size), sizeZ(size) {
  SetColour(255, 255, 255, 255);
  Rebuild();
}

void BoxMesh::SetSize(float x, float y, float z) {
  sizeX = x;
  sizeY = y;
  sizeZ = z;
  Rebuild();
}

void BoxMesh::SetColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  const uint8_t colour[4] = {red, green, blue, alpha};
  for (BoxVertex& vertex : triangles) memcpy(vertex.colour, colour, sizeof colour);
  for (BoxVertex& vertex : quads) memcpy(vertex.colour, colour, sizeof colour);
}

void BoxMesh::Rebuild() {
  // A bevel of zero or less gets the plain box that the same rules give with no chamfer;
  // Draw then shows only its six faces.
  const float width = bevel > 0.0f ? bevel : 0.0f;
  const float half[3] = {sizeX * 0.5f, sizeY * 0.5f, sizeZ * 0.5f};
  for (int corner = 0; corner < 8; ++corner) {
    const int8_t* s = CornerSigns[corner];
    const int8_t codes[3][3] = {
        {s[0], int8_t(2 * s[1]), s[2]}, {s[0], s[1], int8_t(2 * s[2])}, {int8_t(2 * s[0]), s[1], s[2]}};
    for (int k = 0; k < 3; ++k) SetVertex(triangles[corner * 3 + k], codes[k], s, half, width);
  }
  for (int quad = 0; quad < 18; ++quad) {
    const QuadRule& rule = QuadRules[quad];
    for (int k = 0; k < 4; ++k) SetVertex(quads[quad * 4 + k], rule.corners[k], rule.normal, half, width);
  }
}

void BoxMesh::Draw() const {
  PointArrays(triangles);
  glDrawArrays(GL_TRIANGLES, 0, BoxTriangleVertices);
  DisableArrays();
  PointArrays(quads);
  if (bevel > 0.0f) {
    glDrawArrays(GL_QUADS, 0, BoxQuadVertices);
  } else {
    glDrawArrays(GL_QUADS, BoxFaceFirstVertex, BoxQuadVertices - BoxFaceFirstVertex);
  }
  DisableArrays();
}

BoxMesh* CreateBoxMesh(float size, float bevel) {
  void* block = MemAlloc(sizeof(BoxMesh));
  if (!block) return nullptr;
  return new (block) BoxMesh(size, bevel);
}

void DestroyBoxMesh(BoxMesh* mesh) {
  // The mesh holds no resources of its own: its block is all there is to return.
  MemFree(mesh);
}
