// The wrapped draw calls: each passes through to Mesa unless a frame is being skipped.
// Colours, matrices, lights, fog and every enable still take effect, so the state the next
// kept frame starts from is the one a fully drawn frame would leave; a dropped draw only
// leaves the frame's pixels unwritten, and every frame of the show clears before it draws.
#include "skipped_draws.h"

#include <GL/gl.h>

namespace {

bool skipping = false;

}  // namespace

void SkipDraws(bool skip) { skipping = skip; }

extern "C" {

void __real_glBegin(GLenum mode);
void __real_glEnd();
void __real_glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __real_glClear(GLbitfield mask);

void __wrap_glBegin(GLenum mode) {
  if (!skipping) __real_glBegin(mode);
}

void __wrap_glEnd() {
  if (!skipping) __real_glEnd();
}

void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (!skipping) __real_glVertex3f(x, y, z);
}

void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  if (!skipping) __real_glDrawArrays(mode, first, count);
}

void __wrap_glClear(GLbitfield mask) {
  if (!skipping) __real_glClear(mask);
}

}  // extern "C"
