// The fixed-function layer's matrix arithmetic, run under node: each case applies the matrix
// to points whose images under OpenGL's definitions are known, and the normal matrix to
// normals, which must come out unnormalised as fixed-function GL leaves them.
#include "platform/web/gl_matrix.h"

#include <cmath>
#include <cstdio>

namespace {

int failures;

void Expect(const char* name, const float* got, const float* want, int count) {
  for (int i = 0; i < count; ++i) {
    if (std::fabs(got[i] - want[i]) > 1e-5f) {
      std::printf("%s: component %d is %.7g, not %.7g\n", name, i, double(got[i]), double(want[i]));
      ++failures;
      return;
    }
  }
}

struct PointCase {
  const char* name;
  GlMatrix matrix;
  float in[4], out[4];
};

void CheckPoints() {
  const GlMatrix turnZ = RotationMatrix(90, 0, 0, 1);
  const GlMatrix moveX = TranslationMatrix(1, 0, 0);
  const PointCase cases[] = {
      {"identity", IdentityMatrix(), {1, 2, 3, 1}, {1, 2, 3, 1}},
      {"translation", TranslationMatrix(1, -2, 3), {1, 1, 1, 1}, {2, -1, 4, 1}},
      {"translation leaves directions", TranslationMatrix(1, -2, 3), {1, 1, 1, 0}, {1, 1, 1, 0}},
      {"rotation about z", turnZ, {1, 0, 0, 1}, {0, 1, 0, 1}},
      {"rotation about x", RotationMatrix(90, 1, 0, 0), {0, 1, 0, 1}, {0, 0, 1, 1}},
      {"rotation about y", RotationMatrix(90, 0, 1, 0), {0, 0, 1, 1}, {1, 0, 0, 1}},
      {"rotation axis of any length", RotationMatrix(90, 0, 0, 5), {1, 0, 0, 1}, {0, 1, 0, 1}},
      {"rotation about no axis", RotationMatrix(90, 0, 0, 0), {1, 2, 3, 1}, {1, 2, 3, 1}},
      // glTranslate then glRotate: the point is rotated first, then moved.
      {"product order", MultiplyMatrices(moveX, turnZ), {1, 0, 0, 1}, {1, 1, 0, 1}},
      {"product order reversed", MultiplyMatrices(turnZ, moveX), {1, 0, 0, 1}, {0, 2, 0, 1}},
      // The near plane's corner goes to (-1, -1, -1) after the divide by w = near.
      {"frustum near corner", FrustumMatrix(-2, 2, -1, 1, 1, 10), {-2, -1, -1, 1}, {-1, -1, -1, 1}},
      // A point on the far plane straight ahead: z / w = 1.
      {"frustum far centre", FrustumMatrix(-2, 2, -1, 1, 1, 10), {0, 0, -10, 1}, {0, 0, 10, 10}},
  };
  for (const PointCase& c : cases) {
    float out[4];
    TransformPoint(c.matrix, c.in, out);
    Expect(c.name, out, c.out, 4);
  }
}

struct NormalCase {
  const char* name;
  GlMatrix modelview;
  float normal[3], eye[3];
};

GlMatrix Scale(float x, float y, float z) {
  GlMatrix scale = IdentityMatrix();
  scale.m[0] = x;
  scale.m[5] = y;
  scale.m[10] = z;
  return scale;
}

void CheckNormals() {
  const NormalCase cases[] = {
      {"normals ignore translation", TranslationMatrix(5, 6, 7), {0, 0, 1}, {0, 0, 1}},
      {"normals turn with the model", RotationMatrix(90, 0, 0, 1), {1, 0, 0}, {0, 1, 0}},
      // A squashed model: its normals take the inverse scale, and stay unnormalised.
      {"normals under scaling", Scale(2, 4, 1), {1, 1, 1}, {0.5f, 0.25f, 1}},
      {"normals kept at their length", IdentityMatrix(), {0, 3, 0}, {0, 3, 0}},
      {"a flat matrix leaves normals", Scale(1, 0, 1), {0, 1, 0}, {0, 1, 0}},
  };
  for (const NormalCase& c : cases) {
    float matrix[9], eye[3];
    NormalMatrix(c.modelview, matrix);
    for (int row = 0; row < 3; ++row)
      eye[row] = matrix[row] * c.normal[0] + matrix[3 + row] * c.normal[1] + matrix[6 + row] * c.normal[2];
    Expect(c.name, eye, c.eye, 3);
  }
}

}  // namespace

int main() {
  CheckPoints();
  CheckNormals();
  if (failures) std::printf("%d matrix cases failed\n", failures);
  return failures ? 1 : 0;
}
