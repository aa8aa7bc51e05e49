// The box mesh's memory: layout, geometry rules, colours and the bevel-zero draw range.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/headless/osmesa_context.h"
#include "scenes/box_mesh.h"

namespace {

struct MeshDeleter {
  void operator()(BoxMesh* mesh) const { DestroyBoxMesh(mesh); }
};
using MeshPointer = std::unique_ptr<BoxMesh, MeshDeleter>;

MeshPointer MakeMesh(float size, float bevel) { return MeshPointer(CreateBoxMesh(size, bevel)); }

std::vector<const BoxVertex*> AllVertices(const BoxMesh& mesh) {
  std::vector<const BoxVertex*> vertices;
  for (const BoxVertex& v : mesh.triangles) vertices.push_back(&v);
  for (const BoxVertex& v : mesh.quads) vertices.push_back(&v);
  return vertices;
}

void ExpectPosition(const BoxVertex& vertex, float x, float y, float z) {
  EXPECT_NEAR(vertex.position[0], x, 1e-6f);
  EXPECT_NEAR(vertex.position[1], y, 1e-6f);
  EXPECT_NEAR(vertex.position[2], z, 1e-6f);
}

// The primitives of the mesh as lists of vertices: 8 triangles then 18 quads.
std::vector<std::vector<const BoxVertex*>> Primitives(const BoxMesh& mesh) {
  std::vector<std::vector<const BoxVertex*>> primitives;
  for (int c = 0; c < 8; ++c)
    primitives.push_back({&mesh.triangles[3 * c], &mesh.triangles[3 * c + 1], &mesh.triangles[3 * c + 2]});
  for (int q = 0; q < 18; ++q) {
    primitives.push_back(
        {&mesh.quads[4 * q], &mesh.quads[4 * q + 1], &mesh.quads[4 * q + 2], &mesh.quads[4 * q + 3]});
  }
  return primitives;
}

}  // namespace

TEST(BoxMeshLayout, VertexFieldsSitWhereDrawPointsOpenGl) {
  EXPECT_EQ(sizeof(BoxVertex), 32u);
  EXPECT_EQ(offsetof(BoxVertex, position), 0u);
  EXPECT_EQ(offsetof(BoxVertex, normal), 12u);
  EXPECT_EQ(offsetof(BoxVertex, colour), 24u);
  // The arrays are read with a stride of 32 straight from the record's memory.
  BoxMesh* mesh = CreateBoxMesh(1.0f, 0.1f);
  ASSERT_NE(mesh, nullptr);
  const uint8_t* base = reinterpret_cast<const uint8_t*>(mesh->triangles);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&mesh->triangles[1].position[0]) - base, 32);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&mesh->quads[0]) - base, 24 * 32);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&mesh->bevel) - base, 96 * 32);
  DestroyBoxMesh(mesh);
}

TEST(BoxMeshGeometry, UnitBoxFacesAndCornersLieOnTheBevel) {
  MeshPointer mesh = MakeMesh(1.0f, 0.1f);
  ASSERT_TRUE(mesh);
  EXPECT_FLOAT_EQ(mesh->bevel, 0.1f);
  // Face +z is quad 12.
  ExpectPosition(mesh->quads[48], -0.5f, 0.5f, 0.6f);
  ExpectPosition(mesh->quads[49], 0.5f, 0.5f, 0.6f);
  ExpectPosition(mesh->quads[50], 0.5f, -0.5f, 0.6f);
  ExpectPosition(mesh->quads[51], -0.5f, -0.5f, 0.6f);
  // Corner 1, signs (+, +, +).
  ExpectPosition(mesh->triangles[3], 0.5f, 0.6f, 0.5f);
  ExpectPosition(mesh->triangles[4], 0.5f, 0.5f, 0.6f);
  ExpectPosition(mesh->triangles[5], 0.6f, 0.5f, 0.5f);
  // The box measures 1.2 along every axis.
  for (int axis = 0; axis < 3; ++axis) {
    float low = 0, high = 0;
    for (const BoxVertex* v : AllVertices(*mesh)) {
      low = std::min(low, v->position[axis]);
      high = std::max(high, v->position[axis]);
    }
    EXPECT_NEAR(high - low, 1.2f, 1e-6f) << "axis " << axis;
  }
}

TEST(BoxMeshGeometry, SetSizeFlattensTheBoxButKeepsTheBevel) {
  MeshPointer mesh = MakeMesh(1.0f, 0.1f);
  mesh->SetSize(1.0f, 0.1f, 1.0f);
  EXPECT_FLOAT_EQ(mesh->bevel, 0.1f);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(mesh->quads[64 + k].position[1], 0.15f, 1e-6f);   // face +y
    EXPECT_NEAR(mesh->quads[68 + k].position[1], -0.15f, 1e-6f);  // face -y
    EXPECT_NEAR(mesh->quads[56 + k].position[0], 0.6f, 1e-6f);    // face +x
    EXPECT_NEAR(std::fabs(mesh->quads[56 + k].position[1]), 0.05f, 1e-6f);
    EXPECT_NEAR(mesh->quads[60 + k].position[0], -0.6f, 1e-6f);  // face -x
  }
}

// Every primitive is flat and faces along its normal: each vertex p has p . n equal to the
// sum of the half extents along n's axes plus the bevel. Checked for boxes of every shape the
// scenes make and one of unequal sides.
TEST(BoxMeshGeometry, EveryPrimitiveLiesOnThePlaneOfItsNormal) {
  const float shapes[][4] = {{1.0f, 1.0f, 1.0f, 1.0f},
                             {1.0f, 1.0f, 0.1f, 1.0f},
                             {0.5f, 0.5f, 0.5f, 0.5f},
                             {2.3f, 2.3f, 1.0f, 2.3f},
                             {1.0f, 3.0f, 0.5f, 2.0f}};
  for (const auto& shape : shapes) {
    MeshPointer mesh = MakeMesh(shape[0], shape[0] * 0.1f);
    mesh->SetSize(shape[1], shape[2], shape[3]);
    const float half[3] = {shape[1] / 2, shape[2] / 2, shape[3] / 2};
    const auto primitives = Primitives(*mesh);
    for (size_t p = 0; p < primitives.size(); ++p) {
      const auto& primitive = primitives[p];
      const float* n = primitive[0]->normal;
      float expected = mesh->bevel;
      for (int axis = 0; axis < 3; ++axis) expected += std::fabs(n[axis]) * half[axis];
      int nonZero = 0;
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_TRUE(n[axis] == -1.0f || n[axis] == 0.0f || n[axis] == 1.0f);
        nonZero += n[axis] != 0.0f;
      }
      // Corners point along three axes, edge strips along two, faces along one.
      EXPECT_EQ(nonZero, p < 8 ? 3 : (p < 20 ? 2 : 1)) << "primitive " << p;
      for (const BoxVertex* v : primitive) {
        EXPECT_EQ(std::memcmp(v->normal, n, sizeof v->normal), 0) << "one normal per primitive";
        float dot = v->position[0] * n[0] + v->position[1] * n[1] + v->position[2] * n[2];
        EXPECT_NEAR(dot, expected, 1e-5f);
      }
    }
  }
}

// Strips, faces and corners close the surface: every edge is shared by exactly two
// primitives, so no crack shows anywhere on the box.
TEST(BoxMeshGeometry, SurfaceIsClosed) {
  MeshPointer mesh = MakeMesh(1.0f, 0.1f);
  mesh->SetSize(1.0f, 0.4f, 2.0f);
  using Point = std::tuple<float, float, float>;
  std::map<std::pair<Point, Point>, int> edges;
  for (const auto& primitive : Primitives(*mesh)) {
    for (size_t k = 0; k < primitive.size(); ++k) {
      const float* a = primitive[k]->position;
      const float* b = primitive[(k + 1) % primitive.size()]->position;
      Point pa{a[0], a[1], a[2]}, pb{b[0], b[1], b[2]};
      ++edges[pa < pb ? std::make_pair(pa, pb) : std::make_pair(pb, pa)];
    }
  }
  EXPECT_EQ(edges.size(), (8u * 3 + 18u * 4) / 2u);
  for (const auto& [edge, count] : edges) EXPECT_EQ(count, 2);
}

TEST(BoxMeshColour, ConstructionAndResizeClearEveryColour) {
  MeshPointer mesh = MakeMesh(1.0f, 0.1f);
  for (const BoxVertex* v : AllVertices(*mesh)) EXPECT_EQ(std::memcmp(v->colour, "\0\0\0\0", 4), 0);
  mesh->SetColour(9, 9, 9, 9);
  mesh->SetSize(2.0f, 1.0f, 2.0f);
  for (const BoxVertex* v : AllVertices(*mesh)) EXPECT_EQ(std::memcmp(v->colour, "\0\0\0\0", 4), 0);
}

TEST(BoxMeshColour, SetColourWritesAllVerticesInByteOrderAndNothingElse) {
  MeshPointer mesh = MakeMesh(1.0f, 0.1f);
  std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(mesh.get()),
                              reinterpret_cast<uint8_t*>(mesh.get()) + sizeof(BoxMesh));
  mesh->SetColour(200, 201, 202, 255);
  const uint8_t expected[4] = {200, 201, 202, 255};
  for (const BoxVertex* v : AllVertices(*mesh)) EXPECT_EQ(std::memcmp(v->colour, expected, 4), 0);
  // Outside the colour bytes the record is as before: positions, normals, sizes, padding.
  const uint8_t* after = reinterpret_cast<uint8_t*>(mesh.get());
  for (size_t i = 0; i < sizeof(BoxMesh); ++i) {
    const bool colourByte = i < 96 * 32 && i % 32 >= 24 && i % 32 < 28;
    if (!colourByte) {
      ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
}

// A bevel of zero or less: the plain box the same rules give with no chamfer, of which Draw
// uses only the corners (flat here) and the six faces.
TEST(BoxMeshGeometry, ZeroBevelGivesAPlainBox) {
  for (float bevel : {0.0f, -0.2f}) {
    MeshPointer mesh = MakeMesh(2.0f, bevel);
    EXPECT_FLOAT_EQ(mesh->bevel, bevel);
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(mesh->quads[48 + k].position[2], 1.0f);
      EXPECT_FLOAT_EQ(mesh->quads[52 + k].position[2], -1.0f);
      EXPECT_FLOAT_EQ(std::fabs(mesh->quads[48 + k].position[0]), 1.0f);
    }
  }
}

// Drawn straight into clip space with no lighting: which vertices Draw hands to OpenGL.
// Quad 0 (an edge strip) is turned into a green sheet over the whole picture; the faces are
// red. A mesh with a bevel draws the sheet; one without draws only the six faces.
TEST(BoxMeshDraw, ZeroBevelDrawsOnlyTheFaces) {
  ASSERT_TRUE(CreateOffscreenContext());
  glViewport(0, 0, FrameWidth, FrameHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  for (float bevel : {0.1f, 0.0f}) {
    SCOPED_TRACE(bevel);
    MeshPointer mesh = MakeMesh(1.0f, bevel);
    mesh->SetColour(255, 0, 0, 255);
    const float sheet[4][3] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
    for (int k = 0; k < 4; ++k) {
      std::memcpy(mesh->quads[k].position, sheet[k], sizeof sheet[k]);
      const uint8_t green[4] = {0, 255, 0, 255};
      std::memcpy(mesh->quads[k].colour, green, 4);
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    mesh->Draw();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY}) EXPECT_FALSE(glIsEnabled(array));
    std::vector<uint8_t> pixels(size_t(FrameWidth) * FrameHeight * 4);
    ReadOffscreenPixels(pixels.data());
    auto at = [&](int x, int y) {
      return std::vector<uint8_t>(&pixels[(size_t(y) * FrameWidth + x) * 4],
                                  &pixels[(size_t(y) * FrameWidth + x) * 4 + 3]);
    };
    EXPECT_EQ(at(10, 10), (bevel > 0 ? std::vector<uint8_t>{0, 255, 0} : std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(at(640, 360), (std::vector<uint8_t>{255, 0, 0})) << "a face covers the middle";
  }
  DestroyOffscreenContext();
}
