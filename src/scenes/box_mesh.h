// The bevelled box: eight corner triangles and eighteen quads (edge strips and faces)
// held in the object's own memory, which OpenGL reads directly as client-side arrays.
#pragma once

#include <cstddef>
#include <cstdint>

// One vertex exactly as Draw hands it to OpenGL: stride 32, fields at 0, 12 and 24.
struct BoxVertex {
  float position[3];  // in the mesh's own space, centred on the box
  float normal[3];    // components -1, 0 or +1, not normalised
  uint8_t colour[4];  // red, green, blue, alpha
  uint8_t unused[4];  // never read or written
};
static_assert(sizeof(BoxVertex) == 32, "Draw passes a stride of 32 bytes");
static_assert(offsetof(BoxVertex, position) == 0, "vertex pointer offset");
static_assert(offsetof(BoxVertex, normal) == 12, "normal pointer offset");
static_assert(offsetof(BoxVertex, colour) == 24, "colour pointer offset");

constexpr int BoxTriangleVertices = 24;  // eight corners
constexpr int BoxQuadVertices = 72;      // twelve edge strips, then six faces
constexpr int BoxFaceFirstVertex = 48;   // the faces' first vertex in quads

// Built in zero-filled memory (see CreateBoxMesh); the one record with member operations.
struct BoxMesh {
  BoxVertex triangles[BoxTriangleVertices];
  BoxVertex quads[BoxQuadVertices];
  float bevel;                // chamfer width, fixed at construction
  float sizeX, sizeY, sizeZ;  // extent of the flat faces; the bevel comes on top

  // Geometry for a cube of edge size plus the bevel; every colour reads zero afterwards.
  BoxMesh(float size, float bevel);
  // New face extents with the same bevel; clears the colours.
  void SetSize(float sizeX, float sizeY, float sizeZ);
  // The same four bytes into all 96 vertices.
  void SetColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  // Draws under the current matrix and state; leaves the client arrays disabled. GL context current.
  void Draw() const;
  // Positions and normals from the bevel and sizes; colours cleared.
  void Rebuild();
};

// A mesh in a zero-filled MemAlloc block; null when the heap cannot supply one.
BoxMesh* CreateBoxMesh(float size, float bevel);
// Returns the mesh's block; null does nothing.
void DestroyBoxMesh(BoxMesh* mesh);
