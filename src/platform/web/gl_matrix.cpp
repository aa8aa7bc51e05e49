// Matrix arithmetic for the fixed-function layer, in single precision as GL drivers do it.
#include "platform/web/gl_matrix.h"

#include <cmath>

GlMatrix IdentityMatrix() {
  GlMatrix identity = {};
  // Steps of 5 land on the diagonal: 0, 5, 10, 15.
  for (int i = 0; i < 4; ++i) identity.m[i * 5] = 1.0f;
  return identity;
}

GlMatrix MultiplyMatrices(const GlMatrix& a, const GlMatrix& b) {
  // A separate result lets a caller assign the product over one of its operands, as Multiply does.
  GlMatrix product;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[column * 4 + k];
      product.m[column * 4 + row] = sum;
    }
  }
  return product;
}

GlMatrix RotationMatrix(float degrees, float x, float y, float z) {
  GlMatrix rotation = IdentityMatrix();
  const float length = std::sqrt(x * x + y * y + z * z);
  // A zero axis has no direction to divide by, so nothing is rotated.
  if (length == 0.0f) return rotation;
  x /= length;
  y /= length;
  z /= length;
  const float radians = degrees * float(M_PI / 180.0);
  const float s = std::sin(radians);
  const float c = std::cos(radians);
  const float t = 1.0f - c;
  float* m = rotation.m;
  // For 90 degrees about z, c is about 0 and s is 1: m[1] = 1 and m[4] = -1, turning +x to +y.
  m[0] = x * x * t + c;
  m[1] = y * x * t + z * s;
  m[2] = x * z * t - y * s;
  m[4] = x * y * t - z * s;
  m[5] = y * y * t + c;
  m[6] = y * z * t + x * s;
  m[8] = x * z * t + y * s;
  m[9] = y * z * t - x * s;
  m[10] = z * z * t + c;
  return rotation;
}

GlMatrix TranslationMatrix(float x, float y, float z) {
  GlMatrix translation = IdentityMatrix();
  translation.m[12] = x;
  translation.m[13] = y;
  translation.m[14] = z;
  return translation;
}

GlMatrix FrustumMatrix(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
  GlMatrix frustum = {};
  float* m = frustum.m;
  m[0] = 2.0f * nearPlane / (right - left);
  m[5] = 2.0f * nearPlane / (top - bottom);
  m[8] = (right + left) / (right - left);
  m[9] = (top + bottom) / (top - bottom);
  m[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
  // Makes clip w equal to -z. With planes 1 and 3, m[10] = -2 and m[14] = -3, so z = -1 gives
  // depth -1/1 and z = -3 gives 3/3.
  m[11] = -1.0f;
  m[14] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
  return frustum;
}

void NormalMatrix(const GlMatrix& modelview, float normal[9]) {
  // a[row][column] of the upper 3 by 3.
  float a[3][3];
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) a[row][column] = modelview.m[column * 4 + row];
  float cofactor[3][3];
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      // Wrapping the indices builds in the cofactor's sign: row 0, column 1 gives a[1][2] *
      // a[2][0] - a[1][0] * a[2][2], already negated.
      const int r1 = (row + 1) % 3, r2 = (row + 2) % 3, c1 = (column + 1) % 3, c2 = (column + 2) % 3;
      cofactor[row][column] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
    }
  }
  const float determinant = a[0][0] * cofactor[0][0] + a[0][1] * cofactor[0][1] + a[0][2] * cofactor[0][2];
  // The inverse transpose is the cofactor matrix over the determinant.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const float identity = row == column ? 1.0f : 0.0f;
      // A uniform scale of 2 gives 4 / 8 = 0.5 on the diagonal.
      normal[column * 3 + row] = determinant != 0.0f ? cofactor[row][column] / determinant : identity;
    }
  }
}

// The arrays must not overlap, since each row reads all of in after earlier rows wrote out. With w
// = 0 the translation column drops out.
void TransformPoint(const GlMatrix& matrix, const float in[4], float out[4]) {
  for (int row = 0; row < 4; ++row) {
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) sum += matrix.m[k * 4 + row] * in[k];
    out[row] = sum;
  }
}
