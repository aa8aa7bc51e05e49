// The GL entry-point table in the browser. WebGL 1 offers the shader-object and buffer calls
// under its own names; the table's other names (ARB programs, 3D textures, framebuffer
// objects of the EXT kind, transposed matrices) have no WebGL counterpart and get an entry
// that is never called: the show draws through the fixed-function layer and calls nothing
// in the table.
#include <webgl/webgl1.h>

#include <cstring>

#include "shell/gl_entry_points.h"

namespace {

void NeverCalled() {}

struct WebGlName {
  const char* name;
  void* address;
};

// The names WebGL 1 answers, mapped to its calls.
const WebGlName webGlNames[] = {
    {"glActiveTextureARB", reinterpret_cast<void*>(emscripten_glActiveTexture)},
    {"glBindBufferARB", reinterpret_cast<void*>(emscripten_glBindBuffer)},
    {"glBufferDataARB", reinterpret_cast<void*>(emscripten_glBufferData)},
    {"glBufferSubDataARB", reinterpret_cast<void*>(emscripten_glBufferSubData)},
    {"glDeleteBuffersARB", reinterpret_cast<void*>(emscripten_glDeleteBuffers)},
    {"glCreateProgram", reinterpret_cast<void*>(emscripten_glCreateProgram)},
    {"glCreateShader", reinterpret_cast<void*>(emscripten_glCreateShader)},
    {"glShaderSource", reinterpret_cast<void*>(emscripten_glShaderSource)},
    {"glCompileShader", reinterpret_cast<void*>(emscripten_glCompileShader)},
    {"glAttachShader", reinterpret_cast<void*>(emscripten_glAttachShader)},
    {"glLinkProgram", reinterpret_cast<void*>(emscripten_glLinkProgram)},
    {"glUseProgram", reinterpret_cast<void*>(emscripten_glUseProgram)},
    {"glUniform4fv", reinterpret_cast<void*>(emscripten_glUniform4fv)},
    {"glUniform1i", reinterpret_cast<void*>(emscripten_glUniform1i)},
    {"glGetUniformLocationARB", reinterpret_cast<void*>(emscripten_glGetUniformLocation)},
    {"glBindRenderbufferEXT", reinterpret_cast<void*>(emscripten_glBindRenderbuffer)},
    {"glDeleteRenderbuffersEXT", reinterpret_cast<void*>(emscripten_glDeleteRenderbuffers)},
    {"glRenderbufferStorageEXT", reinterpret_cast<void*>(emscripten_glRenderbufferStorage)},
    {"glBindFramebufferEXT", reinterpret_cast<void*>(emscripten_glBindFramebuffer)},
    {"glDeleteFramebuffersEXT", reinterpret_cast<void*>(emscripten_glDeleteFramebuffers)},
    {"glCheckFramebufferStatusEXT", reinterpret_cast<void*>(emscripten_glCheckFramebufferStatus)},
    {"glFramebufferTexture2DEXT", reinterpret_cast<void*>(emscripten_glFramebufferTexture2D)},
    {"glFramebufferRenderbufferEXT", reinterpret_cast<void*>(emscripten_glFramebufferRenderbuffer)},
    {"glGenerateMipmapEXT", reinterpret_cast<void*>(emscripten_glGenerateMipmap)},
};

void* LookUpWebGl(int32_t, const char* name) {
  for (const WebGlName& offered : webGlNames)
    if (strcmp(offered.name, name) == 0) return offered.address;
  return reinterpret_cast<void*>(NeverCalled);
}

}  // namespace

int32_t ResolveGlEntryPoints() { return FillGlEntryPoints(LookUpWebGl); }
