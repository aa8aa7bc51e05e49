// The GL 1.1 calls the show makes, kept as fixed-function state and drawn through the layer's
// one shader over WebGL 1. Client-side arrays and immediate-mode vertices are gathered into
// one vertex format and streamed into a buffer per draw; quads become two triangles each
// through a fixed index buffer. State the show never reads back is not kept.
#include "platform/web/gl_layer.h"

#include <GL/gl.h>
#include <webgl/webgl1.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/web/gl_matrix.h"
#include "platform/web/gl_program.h"

namespace {

struct LayerVertex {
  float position[3];
  float normal[3];
  float color[4];
};

struct ClientArray {
  bool enabled;
  GLint size;
  GLenum type;
  GLsizei stride;
  const uint8_t* pointer;
};

constexpr int matrixStackDepth = 32;

struct MatrixStack {
  GlMatrix matrices[matrixStackDepth];
  int top;
};

struct FixedState {
  MatrixStack modelview, projection;
  MatrixStack* current;
  bool lighting, lightOn, colorMaterial, fog;
  float lightDirection[3];
  float lightDiffuse[4], lightAmbient[4], sceneAmbient[4];
  float materialAmbient[4], materialDiffuse[4];
  float fogColor[4], fogStart, fogEnd;
  float currentColor[4], currentNormal[3];
  ClientArray vertexArray, normalArray, colorArray;
  GLenum beginMode;  // 0 outside glBegin
  std::vector<LayerVertex> gathered;
  GlProgram program;
  GLuint vertexBuffer, quadIndexBuffer;
  int quadIndexVertices;  // vertices the quad index buffer covers
  bool skipDraws;
};

FixedState state;

void SetFloats(float* to, std::initializer_list<float> values) {
  for (float value : values) *to++ = value;
}

void CopyFloats(float* to, const float* from, int count) {
  for (int i = 0; i < count; ++i) to[i] = from[i];
}

void ResetFixedState() {
  state.modelview.top = state.projection.top = 0;
  state.modelview.matrices[0] = state.projection.matrices[0] = IdentityMatrix();
  state.current = &state.modelview;
  state.lighting = state.lightOn = state.colorMaterial = state.fog = false;
  // OpenGL's initial values: light 0 white from +z, a dim scene ambient, grey material.
  SetFloats(state.lightDirection, {0.0f, 0.0f, 1.0f});
  SetFloats(state.lightDiffuse, {1.0f, 1.0f, 1.0f, 1.0f});
  SetFloats(state.lightAmbient, {0.0f, 0.0f, 0.0f, 1.0f});
  SetFloats(state.sceneAmbient, {0.2f, 0.2f, 0.2f, 1.0f});
  SetFloats(state.materialAmbient, {0.2f, 0.2f, 0.2f, 1.0f});
  SetFloats(state.materialDiffuse, {0.8f, 0.8f, 0.8f, 1.0f});
  SetFloats(state.fogColor, {0.0f, 0.0f, 0.0f, 0.0f});
  state.fogStart = 0.0f;
  state.fogEnd = 1.0f;
  SetFloats(state.currentColor, {1.0f, 1.0f, 1.0f, 1.0f});
  SetFloats(state.currentNormal, {0.0f, 0.0f, 1.0f});
  state.vertexArray = state.normalArray = state.colorArray = ClientArray{};
  state.beginMode = 0;
  state.gathered.clear();
}

GlMatrix& CurrentMatrix() { return state.current->matrices[state.current->top]; }

float ReadComponent(const ClientArray& array, int vertex, int component) {
  const GLsizei stride = array.stride;
  if (array.type == GL_UNSIGNED_BYTE) {
    const GLsizei step = stride ? stride : array.size;
    return float(array.pointer[vertex * step + component]) / 255.0f;
  }
  const GLsizei step = stride ? stride : GLsizei(array.size * sizeof(float));
  return reinterpret_cast<const float*>(array.pointer + vertex * step)[component];
}

// The arrays' vertices first .. first + count - 1 in the layer's format; what is not
// enabled comes from the current colour and normal, as in OpenGL.
void GatherArrays(GLint first, GLsizei count) {
  state.gathered.resize(size_t(count));
  for (GLsizei i = 0; i < count; ++i) {
    LayerVertex& vertex = state.gathered[size_t(i)];
    const int index = first + i;
    for (int k = 0; k < 3; ++k) {
      vertex.position[k] = k < state.vertexArray.size ? ReadComponent(state.vertexArray, index, k) : 0.0f;
      vertex.normal[k] =
          state.normalArray.enabled ? ReadComponent(state.normalArray, index, k) : state.currentNormal[k];
    }
    for (int k = 0; k < 4; ++k) {
      vertex.color[k] = !state.colorArray.enabled   ? state.currentColor[k]
                        : k < state.colorArray.size ? ReadComponent(state.colorArray, index, k)
                                                    : 1.0f;
    }
  }
}

// 16-bit indices reach this many vertices; longer quad lists are drawn in runs of it.
constexpr int quadRunVertices = 65536;

// Two triangles per quad, for as many vertices as asked; the buffer only ever grows.
void CoverQuads(int vertices) {
  if (vertices <= state.quadIndexVertices) return;
  int covered = 1024;
  while (covered < vertices) covered *= 2;
  std::vector<uint16_t> indices;
  for (int quad = 0; quad < covered / 4; ++quad) {
    const uint16_t base = uint16_t(quad * 4);
    for (int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(uint16_t(base + corner));
  }
  emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.quadIndexBuffer);
  emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(),
                          GL_STATIC_DRAW);
  state.quadIndexVertices = covered;
}

// The attributes read from the streamed buffer, starting at vertex first.
void PointAttributes(int first) {
  const GlProgram& p = state.program;
  const GLsizei stride = sizeof(LayerVertex);
  const uintptr_t base = uintptr_t(first) * sizeof(LayerVertex);
  emscripten_glEnableVertexAttribArray(GLuint(p.position));
  emscripten_glVertexAttribPointer(GLuint(p.position), 3, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<void*>(base + offsetof(LayerVertex, position)));
  emscripten_glEnableVertexAttribArray(GLuint(p.normal));
  emscripten_glVertexAttribPointer(GLuint(p.normal), 3, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<void*>(base + offsetof(LayerVertex, normal)));
  emscripten_glEnableVertexAttribArray(GLuint(p.color));
  emscripten_glVertexAttribPointer(GLuint(p.color), 4, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<void*>(base + offsetof(LayerVertex, color)));
}

void SetUniforms() {
  const GlProgram& p = state.program;
  const GlMatrix& modelview = state.modelview.matrices[state.modelview.top];
  emscripten_glUniformMatrix4fv(p.modelview, 1, GL_FALSE, modelview.m);
  emscripten_glUniformMatrix4fv(p.projection, 1, GL_FALSE, state.projection.matrices[state.projection.top].m);
  float normal[9];
  NormalMatrix(modelview, normal);
  emscripten_glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal);
  emscripten_glUniform1i(p.lighting, state.lighting);
  emscripten_glUniform1i(p.lightOn, state.lightOn);
  emscripten_glUniform3fv(p.lightDirection, 1, state.lightDirection);
  emscripten_glUniform4fv(p.lightDiffuse, 1, state.lightDiffuse);
  emscripten_glUniform4fv(p.lightAmbient, 1, state.lightAmbient);
  emscripten_glUniform4fv(p.sceneAmbient, 1, state.sceneAmbient);
  emscripten_glUniform1i(p.colorMaterial, state.colorMaterial);
  emscripten_glUniform4fv(p.materialAmbient, 1, state.materialAmbient);
  emscripten_glUniform4fv(p.materialDiffuse, 1, state.materialDiffuse);
  emscripten_glUniform1i(p.fog, state.fog);
  emscripten_glUniform4fv(p.fogColor, 1, state.fogColor);
  emscripten_glUniform1f(p.fogStart, state.fogStart);
  emscripten_glUniform1f(p.fogEnd, state.fogEnd);
}

// Draws the gathered vertices as mode (GL_TRIANGLES or GL_QUADS; others are not drawn).
void DrawGathered(GLenum mode) {
  const int count = int(state.gathered.size());
  if (!state.program.program || count == 0 || state.skipDraws) return;
  if (mode != GL_TRIANGLES && mode != GL_QUADS) return;
  emscripten_glUseProgram(state.program.program);
  SetUniforms();
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, state.vertexBuffer);
  emscripten_glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(LayerVertex)), state.gathered.data(),
                          GL_STREAM_DRAW);
  if (mode == GL_TRIANGLES) {
    PointAttributes(0);
    emscripten_glDrawArrays(GL_TRIANGLES, 0, count - count % 3);
    return;
  }
  const int quadVertices = count - count % 4;
  CoverQuads(quadVertices < quadRunVertices ? quadVertices : quadRunVertices);
  emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.quadIndexBuffer);
  for (int first = 0; first < quadVertices; first += quadRunVertices) {
    const int run = quadVertices - first < quadRunVertices ? quadVertices - first : quadRunVertices;
    PointAttributes(first);
    emscripten_glDrawElements(GL_TRIANGLES, run / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
  }
}

void Multiply(const GlMatrix& by) { CurrentMatrix() = MultiplyMatrices(CurrentMatrix(), by); }

// The capabilities the layer keeps itself; the rest go to WebGL, which refuses the ones it
// does not know (GL_TEXTURE_2D is WebGL's own as well).
bool SetCapability(GLenum capability, bool on) {
  switch (capability) {
    case GL_LIGHTING: state.lighting = on; return true;
    case GL_LIGHT0: state.lightOn = on; return true;
    case GL_COLOR_MATERIAL: state.colorMaterial = on; return true;
    case GL_FOG: state.fog = on; return true;
    case GL_NORMALIZE: return true;  // the show never asks for it; normals are used as given
    default: return false;
  }
}

ClientArray* ArrayFor(GLenum array) {
  switch (array) {
    case GL_VERTEX_ARRAY: return &state.vertexArray;
    case GL_NORMAL_ARRAY: return &state.normalArray;
    case GL_COLOR_ARRAY: return &state.colorArray;
    default: return nullptr;
  }
}

void SetFog(GLenum name, float value) {
  if (name == GL_FOG_START) state.fogStart = value;
  if (name == GL_FOG_END) state.fogEnd = value;
  // Only linear fog is drawn: the show's mode. Its density belongs to the other modes.
}

}  // namespace

const char* StartGlLayer() {
  ResetFixedState();
  const char* error = nullptr;
  if (!BuildGlProgram(state.program, error)) return error;
  emscripten_glGenBuffers(1, &state.vertexBuffer);
  emscripten_glGenBuffers(1, &state.quadIndexBuffer);
  state.quadIndexVertices = 0;
  if (!state.vertexBuffer || !state.quadIndexBuffer) {
    StopGlLayer();
    return "the WebGL context makes no buffers";
  }
  return nullptr;
}

void SkipGlDraws(bool skip) { state.skipDraws = skip; }

void StopGlLayer() {
  ReleaseGlProgram(state.program);
  if (state.vertexBuffer) emscripten_glDeleteBuffers(1, &state.vertexBuffer);
  if (state.quadIndexBuffer) emscripten_glDeleteBuffers(1, &state.quadIndexBuffer);
  state.vertexBuffer = state.quadIndexBuffer = 0;
  state.quadIndexVertices = 0;
  ResetFixedState();
}

// The GL 1.1 entry points, as the show's header declares them.

void glMatrixMode(GLenum mode) {
  state.current = mode == GL_PROJECTION ? &state.projection : &state.modelview;
}

void glLoadIdentity() { CurrentMatrix() = IdentityMatrix(); }

void glPushMatrix() {
  MatrixStack& stack = *state.current;
  if (stack.top + 1 >= matrixStackDepth) return;  // GL_STACK_OVERFLOW: nothing changes
  stack.matrices[stack.top + 1] = stack.matrices[stack.top];
  stack.top += 1;
}

void glPopMatrix() {
  if (state.current->top > 0) state.current->top -= 1;
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { Multiply(RotationMatrix(angle, x, y, z)); }

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { Multiply(TranslationMatrix(x, y, z)); }

void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearPlane,
               GLdouble farPlane) {
  Multiply(
      FrustumMatrix(float(left), float(right), float(bottom), float(top), float(nearPlane), float(farPlane)));
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  emscripten_glViewport(x, y, width, height);
}

void glEnable(GLenum capability) {
  if (!SetCapability(capability, true)) emscripten_glEnable(capability);
}

void glDisable(GLenum capability) {
  if (!SetCapability(capability, false)) emscripten_glDisable(capability);
}

void glClear(GLbitfield mask) {
  if (!state.skipDraws) emscripten_glClear(mask);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  emscripten_glClearColor(red, green, blue, alpha);
}

void glClearDepth(GLclampd depth) { emscripten_glClearDepthf(GLfloat(depth)); }

void glDepthFunc(GLenum function) { emscripten_glDepthFunc(function); }

void glBlendFunc(GLenum source, GLenum destination) { emscripten_glBlendFunc(source, destination); }

void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) { emscripten_glScissor(x, y, width, height); }

void glFinish() { emscripten_glFinish(); }

// WebGL shades smoothly and chooses its own precision: nothing to set.
void glShadeModel(GLenum) {}

void glHint(GLenum, GLenum) {}

// Only GL_AMBIENT_AND_DIFFUSE, the show's choice, is followed: with colour material on, the
// vertex colour stands for both the ambient and the diffuse material colour.
void glColorMaterial(GLenum, GLenum) {}

void glFogf(GLenum name, GLfloat value) { SetFog(name, value); }

void glFogi(GLenum name, GLint value) { SetFog(name, float(value)); }

void glFogfv(GLenum name, const GLfloat* values) {
  if (name == GL_FOG_COLOR) {
    CopyFloats(state.fogColor, values, 4);
  } else {
    SetFog(name, values[0]);
  }
}

// Light 0 only. A position is carried into eye space by the modelview matrix of the moment;
// a directional one (w = 0) is kept as a unit direction.
void glLightfv(GLenum light, GLenum name, const GLfloat* values) {
  if (light != GL_LIGHT0) return;
  if (name == GL_POSITION) {
    float eye[4];
    TransformPoint(CurrentMatrix(), values, eye);
    // A point light is drawn as if it were far away in its direction; the show has none.
    const float length = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
    for (int k = 0; k < 3; ++k) state.lightDirection[k] = length > 0.0f ? eye[k] / length : 0.0f;
  } else if (name == GL_DIFFUSE) {
    CopyFloats(state.lightDiffuse, values, 4);
  } else if (name == GL_AMBIENT) {
    CopyFloats(state.lightAmbient, values, 4);
  }
}

void glEnableClientState(GLenum array) {
  if (ClientArray* client = ArrayFor(array)) client->enabled = true;
}

void glDisableClientState(GLenum array) {
  if (ClientArray* client = ArrayFor(array)) client->enabled = false;
}

void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  state.vertexArray = {state.vertexArray.enabled, size, type, stride, static_cast<const uint8_t*>(pointer)};
}

void glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer) {
  state.normalArray = {state.normalArray.enabled, 3, type, stride, static_cast<const uint8_t*>(pointer)};
}

void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  state.colorArray = {state.colorArray.enabled, size, type, stride, static_cast<const uint8_t*>(pointer)};
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  if (!state.vertexArray.enabled || !state.vertexArray.pointer || count <= 0 || state.skipDraws) return;
  GatherArrays(first, count);
  DrawGathered(mode);
}

void glBegin(GLenum mode) {
  state.beginMode = mode;
  state.gathered.clear();
}

void glEnd() {
  DrawGathered(state.beginMode);
  state.beginMode = 0;
  state.gathered.clear();
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  SetFloats(state.currentColor, {red, green, blue, alpha});
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z) { SetFloats(state.currentNormal, {x, y, z}); }

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (!state.beginMode) return;
  LayerVertex vertex;
  SetFloats(vertex.position, {x, y, z});
  CopyFloats(vertex.normal, state.currentNormal, 3);
  CopyFloats(vertex.color, state.currentColor, 4);
  state.gathered.push_back(vertex);
}
