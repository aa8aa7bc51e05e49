// The fixed-function pipeline the show relies on, as one GLSL ES shader: per-vertex lighting
// by one directional light with colour material and normals used as given (not normalised),
// the sum clamped per vertex as fixed-function GL does; linear fog from the eye-space depth,
// applied per fragment.
#include "platform/web/gl_program.h"

#include <webgl/webgl1.h>

#include <string>

namespace {

// Compiles and links GLSL sources in the current context and records where the finished program's
// inputs are. BuildGlProgram hands the two sources below to LinkShaderProgram, which runs
// CompileShader once per stage. A failing step leaves its text in the shared lastError and returns
// 0, and the caller's error pointer refers to that string. ReleaseGlProgram needs the same context
// current again.
const char vertexSource[] = R"(
attribute vec3 position;
attribute vec3 normal;
attribute vec4 color;
uniform mat4 modelview;
uniform mat4 projection;
uniform mat3 normalMatrix;
uniform bool lighting;
uniform bool lightOn;
uniform vec3 lightDirection;  // eye space, unit length
uniform vec4 lightDiffuse;
uniform vec4 lightAmbient;
uniform vec4 sceneAmbient;
uniform bool colorMaterial;   // ambient and diffuse follow the vertex colour
uniform vec4 materialAmbient;
uniform vec4 materialDiffuse;
varying vec4 shade;
varying float eyeDepth;
void main() {
  vec4 eye = modelview * vec4(position, 1.0);
  gl_Position = projection * eye;
  eyeDepth = abs(eye.z);
  if (!lighting) {
    shade = color;
    return;
  }
  vec4 ambient = colorMaterial ? color : materialAmbient;
  vec4 diffuse = colorMaterial ? color : materialDiffuse;
  vec3 sum = sceneAmbient.rgb * ambient.rgb;
  if (lightOn) {
    float facing = max(dot(normalMatrix * normal, lightDirection), 0.0);
    sum += lightAmbient.rgb * ambient.rgb + facing * lightDiffuse.rgb * diffuse.rgb;
  }
  shade = clamp(vec4(sum, diffuse.a), 0.0, 1.0);
}
)";

// GLSL ES gives fragment floats no default precision, so one must be declared. With fogStart 10,
// fogEnd 30 and eyeDepth 25, kept is 5 / 20 = 0.25: a quarter of the shade and three quarters fog.
// Alpha is left as it was.
const char fragmentSource[] = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform bool fog;
uniform vec4 fogColor;
uniform float fogStart;
uniform float fogEnd;
varying vec4 shade;
varying float eyeDepth;
void main() {
  vec4 colour = shade;
  if (fog) {
    float kept = clamp((fogEnd - eyeDepth) / (fogEnd - fogStart), 0.0, 1.0);
    colour.rgb = mix(fogColor.rgb, colour.rgb, kept);
  }
  gl_FragColor = colour;
}
)";

// Owns the text behind every error pointer given out; the next failure overwrites it, so copy a
// message to keep it.
std::string lastError;

// On success the caller owns the shader; on failure it is already deleted and 0 comes back.
GLuint CompileShader(GLenum kind, const char* source) {
  GLuint shader = emscripten_glCreateShader(kind);
  emscripten_glShaderSource(shader, 1, &source, nullptr);
  emscripten_glCompileShader(shader);
  GLint compiled = 0;
  emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled) return shader;
  // Zero-filled, so the message is an empty string if the log call writes nothing.
  char log[512] = {};
  emscripten_glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
  lastError = std::string("does not compile: ") + log;
  emscripten_glDeleteShader(shader);
  return 0;
}

}  // namespace

GLuint LinkShaderProgram(const char* vertexSource, const char* fragmentSource, const char*& error) {
  GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource);
  // Skipped after a vertex failure, so lastError keeps that reason and one test of fragment covers
  // both stages.
  GLuint fragment = vertex ? CompileShader(GL_FRAGMENT_SHADER, fragmentSource) : 0;
  if (!fragment) {
    if (vertex) emscripten_glDeleteShader(vertex);
    error = lastError.c_str();
    return 0;
  }
  GLuint linked = emscripten_glCreateProgram();
  emscripten_glAttachShader(linked, vertex);
  emscripten_glAttachShader(linked, fragment);
  emscripten_glLinkProgram(linked);
  // Deleting an attached shader only marks it; GL frees it together with the program.
  emscripten_glDeleteShader(vertex);
  emscripten_glDeleteShader(fragment);
  GLint ok = 0;
  emscripten_glGetProgramiv(linked, GL_LINK_STATUS, &ok);
  if (ok) return linked;
  char log[512] = {};
  emscripten_glGetProgramInfoLog(linked, sizeof log - 1, nullptr, log);
  lastError = std::string("does not link: ") + log;
  emscripten_glDeleteProgram(linked);
  // Taken after the assignment, which may move the string's buffer.
  error = lastError.c_str();
  return 0;
}

bool BuildGlProgram(GlProgram& program, const char*& error) {
  // Overwrites any handle already held, so release a built program first; a failed build leaves
  // program at 0.
  program = GlProgram{};
  const char* reason = nullptr;
  const GLuint linked = LinkShaderProgram(vertexSource, fragmentSource, reason);
  if (!linked) {
    // reason points into lastError itself, but the new string is complete before the assignment
    // replaces the old text.
    lastError = std::string("the fixed-function shader ") + reason;
    error = lastError.c_str();
    return false;
  }
  program.program = linked;
  // Locations are fixed by linking; a name that isn't an active input yields -1, with no failure
  // reported here.
  program.position = emscripten_glGetAttribLocation(linked, "position");
  program.normal = emscripten_glGetAttribLocation(linked, "normal");
  program.color = emscripten_glGetAttribLocation(linked, "color");
  auto uniform = [linked](const char* name) { return emscripten_glGetUniformLocation(linked, name); };
  program.modelview = uniform("modelview");
  program.projection = uniform("projection");
  program.normalMatrix = uniform("normalMatrix");
  program.lighting = uniform("lighting");
  program.lightOn = uniform("lightOn");
  program.lightDirection = uniform("lightDirection");
  program.lightDiffuse = uniform("lightDiffuse");
  program.lightAmbient = uniform("lightAmbient");
  program.sceneAmbient = uniform("sceneAmbient");
  program.colorMaterial = uniform("colorMaterial");
  program.materialAmbient = uniform("materialAmbient");
  program.materialDiffuse = uniform("materialDiffuse");
  program.fog = uniform("fog");
  program.fogColor = uniform("fogColor");
  program.fogStart = uniform("fogStart");
  program.fogEnd = uniform("fogEnd");
  return true;
}

void ReleaseGlProgram(GlProgram& program) {
  if (program.program) emscripten_glDeleteProgram(program.program);
  // Makes a second release do nothing. Zero is also a valid location, so only the program field
  // tells whether anything is built.
  program = GlProgram{};
}
