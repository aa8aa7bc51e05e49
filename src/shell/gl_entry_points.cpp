// The 37 required GL entry-point names, their table, and the start step joining it with the arena.
#include "shell/gl_entry_points.h"

#include "shell/scratch_arena.h"

// Pairs a packed run of names with a table of addresses by position alone. FillGlEntryPoints walks
// both in step, passing each index and name to the shell's lookup and storing its answer in the
// same slot. The order is therefore fixed: the SDL lookup picks the required version or extension
// by index, so glTexImage3D must stay entry 8.
const char GlEntryPointNames[] =
    "glActiveTextureARB\0"
    "glClientActiveTextureARB\0"
    "glMultiTexCoord4fvARB\0"
    "glDeleteProgramsARB\0"
    "glBindProgramARB\0"
    "glProgramStringARB\0"
    "glProgramLocalParameter4fvARB\0"
    "glProgramEnvParameter4fvARB\0"
    "glTexImage3D\0"
    "glBindBufferARB\0"
    "glBufferDataARB\0"
    "glBufferSubDataARB\0"
    "glDeleteBuffersARB\0"
    "glCreateProgram\0"
    "glCreateShader\0"
    "glShaderSource\0"
    "glCompileShader\0"
    "glAttachShader\0"
    "glLinkProgram\0"
    "glUseProgram\0"
    "glUniform4fv\0"
    "glUniform1i\0"
    "glGetUniformLocationARB\0"
    "glGetObjectParameterivARB\0"
    "glGetInfoLogARB\0"
    "glLoadTransposeMatrixf\0"
    "glBindRenderbufferEXT\0"
    "glDeleteRenderbuffersEXT\0"
    "glRenderbufferStorageEXT\0"
    "glBindFramebufferEXT\0"
    "glDeleteFramebuffersEXT\0"
    "glCheckFramebufferStatusEXT\0"
    "glFramebufferTexture1DEXT\0"
    "glFramebufferTexture2DEXT\0"
    "glFramebufferTexture3DEXT\0"
    "glFramebufferRenderbufferEXT\0"
    "glGenerateMipmapEXT";

void* GlEntryPoints[GlEntryPointCount];

int32_t FillGlEntryPoints(GlEntryPointLookup lookup) {
  // The walk is bounded by the table, not by an end marker in the names.
  const char* name = GlEntryPointNames;
  for (int32_t index = 0; index < GlEntryPointCount; ++index) {
    void* address = lookup(index, name);
    GlEntryPoints[index] = address;
    while (*name) ++name;
    // Steps over the NUL to the next name; after the last, the pointer rests one past the array
    // and is not read.
    ++name;
    // Checked after the store, so the failing slot holds null.
    if (!address) return 0;
  }
  return 1;
}

int32_t InitGlExtensions() {
  if (!ResolveGlEntryPoints()) return 0;
  // Reserved last, so a missing entry point costs no 32 MiB block.
  if (!ReserveScratchArena()) return 0;
  return 1;
}
