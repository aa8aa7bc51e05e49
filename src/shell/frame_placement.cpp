// The viewport, the scissor box and the black bars of a placed frame.
#include "shell/frame_placement.h"

#include <GL/gl.h>

FrameRect PlaceShowFrame(int32_t drawableWidth, int32_t drawableHeight) {
  const FrameRect picture = FitFrame(drawableWidth, drawableHeight);
  glViewport(picture.x, picture.y, picture.width, picture.height);
  if (picture.width == drawableWidth && picture.height == drawableHeight) {
    glDisable(GL_SCISSOR_TEST);
    return picture;
  }
  // The back buffer keeps nothing across swaps, so the bars are cleared every frame; the clear
  // colour is the scene's, chosen once at its start, and goes back as it was.
  GLfloat sceneColour[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, sceneColour);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(sceneColour[0], sceneColour[1], sceneColour[2], sceneColour[3]);
  // The scenes clear the whole drawable; the scissor keeps their clear inside the picture.
  glEnable(GL_SCISSOR_TEST);
  glScissor(picture.x, picture.y, picture.width, picture.height);
  return picture;
}
