// The one shader program of the fixed-function layer and where its inputs are.
#pragma once

#include <GLES2/gl2.h>

struct GlProgram {
  GLuint program;
  GLint position, normal, color;  // attributes
  GLint modelview, projection, normalMatrix;
  GLint lighting, lightOn, lightDirection, lightDiffuse, lightAmbient, sceneAmbient;
  GLint colorMaterial, materialAmbient, materialDiffuse;
  GLint fog, fogColor, fogStart, fogEnd;
};

// Compiles and links it in the current context; false with the compiler's reason in error.
bool BuildGlProgram(GlProgram& program, const char*& error);
void ReleaseGlProgram(GlProgram& program);

// A program of the two shaders, compiled and linked in the current context; 0 when either
// fails, with the compiler's or linker's reason in error (valid until the next call).
GLuint LinkShaderProgram(const char* vertexSource, const char* fragmentSource, const char*& error);
