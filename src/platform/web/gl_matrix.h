// The 4 by 4 matrices of the fixed-function layer, column-major as OpenGL keeps them, and
// the few operations the show's matrix calls need.
#pragma once

struct GlMatrix {
  float m[16];  // column-major: element (row r, column c) is m[c * 4 + r]
};

GlMatrix IdentityMatrix();
// a times b: b's transform applied first, as glMultMatrix composes.
GlMatrix MultiplyMatrices(const GlMatrix& a, const GlMatrix& b);
GlMatrix RotationMatrix(float degrees, float x, float y, float z);
GlMatrix TranslationMatrix(float x, float y, float z);
GlMatrix FrustumMatrix(float left, float right, float bottom, float top, float nearPlane, float farPlane);
// The inverse transpose of the upper 3 by 3, column-major, which carries normals to eye space
// without normalising them; the identity for a matrix that cannot be inverted.
void NormalMatrix(const GlMatrix& modelview, float normal[9]);
// The matrix applied to the point (x, y, z, w).
void TransformPoint(const GlMatrix& matrix, const float in[4], float out[4]);
