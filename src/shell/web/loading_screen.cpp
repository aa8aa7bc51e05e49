// The loading screen shown while the show starts: background, text and progress bar in
// window pixels, each rectangle with a one-pixel black outline as on the other shells. The
// rectangles are cleared scissor boxes; the text is set by the browser's own 2D canvas in
// an Arial-metric face and drawn from a texture by a small program of its own. Every GL
// state the show sets is put back afterwards.
#include <emscripten.h>
#include <webgl/webgl1.h>

#include <cstdint>
#include <cstdlib>

#include "platform/web/gl_program.h"
#include "shell/loading_layout.h"
#include "shell/web/shell_window.h"

namespace {

// clang-format off
// The text in the colour red, green, blue on a transparent cell cellHeight pixels high, as
// RGBA rows from the top, in a block from malloc (the caller frees it); its width in *width.
// Null without a 2D canvas.
EM_JS(uint8_t*, RasteriseLoadingText, (const char* textBytes, int red, int green, int blue, int cellHeight,
                                       int* width), {
  const text = UTF8ToString(textBytes);
  const canvas = document.createElement("canvas");
  const context = canvas.getContext("2d");
  if (!context) return 0;
  const face = (size) => size + 'px Arial, "Liberation Sans", Arimo, sans-serif';
  // Sized so that the face's ascent and descent together fill the cell.
  context.font = face(cellHeight);
  let metrics = context.measureText(text);
  const cell = (metrics.fontBoundingBoxAscent || cellHeight * 0.905) + (metrics.fontBoundingBoxDescent || cellHeight * 0.212);
  const size = cellHeight * cellHeight / cell;
  context.font = face(size);
  metrics = context.measureText(text);
  const ascent = metrics.fontBoundingBoxAscent || size * 0.905;
  canvas.width = Math.max(1, Math.ceil(metrics.width));
  canvas.height = cellHeight;
  context.font = face(size);
  context.fillStyle = "rgb(" + red + "," + green + "," + blue + ")";
  context.textBaseline = "alphabetic";
  context.fillText(text, 0, ascent);
  const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
  const block = _malloc(pixels.length);
  if (!block) return 0;
  HEAPU8.set(pixels, block);
  HEAP32[width >> 2] = canvas.width;
  return block;
});
// clang-format on

const char textVertexSource[] = R"(
attribute vec2 corner;
uniform vec4 box;  // left, top, width, height in clip space
varying vec2 texel;
void main() {
  texel = corner;
  gl_Position = vec4(box.x + corner.x * box.z, box.y - corner.y * box.w, 0.0, 1.0);
}
)";

const char textFragmentSource[] = R"(
precision mediump float;
uniform sampler2D text;
varying vec2 texel;
void main() { gl_FragColor = texture2D(text, texel); }
)";

// Builds the text's texture and program once; 0 when the browser cannot set the text, and
// the screen is then shown without it.
struct TextDrawing {
  bool tried;
  GLuint texture, program, corners;
  int width;
};
TextDrawing text;

void PrepareText() {
  if (text.tried) return;
  text.tried = true;
  int width = 0;
  uint8_t* pixels = RasteriseLoadingText(LoadingText, LoadingTextColour.red, LoadingTextColour.green,
                                         LoadingTextColour.blue, LoadingFontCellHeight, &width);
  if (!pixels) return;
  emscripten_glGenTextures(1, &text.texture);
  emscripten_glBindTexture(GL_TEXTURE_2D, text.texture);
  emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  emscripten_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, LoadingFontCellHeight, 0, GL_RGBA,
                          GL_UNSIGNED_BYTE, pixels);
  emscripten_glBindTexture(GL_TEXTURE_2D, 0);
  free(pixels);
  const char* ignored = nullptr;
  text.program = LinkShaderProgram(textVertexSource, textFragmentSource, ignored);
  if (!text.program) {
    emscripten_glDeleteTextures(1, &text.texture);
    text.texture = 0;
    return;
  }
  const float corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  emscripten_glGenBuffers(1, &text.corners);
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, text.corners);
  emscripten_glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  text.width = width;
}

// The text, blended over what is there, with its cell's top-left at (x, y).
void DrawText(int x, int y) {
  PrepareText();
  if (!text.program) return;
  emscripten_glUseProgram(text.program);
  const float box[4] = {2.0f * x / FrameWidth - 1.0f, 1.0f - 2.0f * y / FrameHeight,
                        2.0f * text.width / FrameWidth, 2.0f * LoadingFontCellHeight / FrameHeight};
  emscripten_glUniform4fv(emscripten_glGetUniformLocation(text.program, "box"), 1, box);
  emscripten_glUniform1i(emscripten_glGetUniformLocation(text.program, "text"), 0);
  emscripten_glActiveTexture(GL_TEXTURE0);
  emscripten_glBindTexture(GL_TEXTURE_2D, text.texture);
  GLuint corner = GLuint(emscripten_glGetAttribLocation(text.program, "corner"));
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, text.corners);
  emscripten_glEnableVertexAttribArray(corner);
  emscripten_glVertexAttribPointer(corner, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  emscripten_glEnable(GL_BLEND);
  emscripten_glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  emscripten_glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  emscripten_glDisableVertexAttribArray(corner);
  emscripten_glBindTexture(GL_TEXTURE_2D, 0);
}

// The box given in frame pixels, as it falls in the picture.
void ClearBox(const FrameRect& picture, int left, int top, int right, int bottom, LoadingColour colour) {
  const FrameRect box = FrameBoxInPicture(picture, left, top, right, bottom);
  emscripten_glScissor(box.x, box.y, box.width, box.height);
  emscripten_glClearColor(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, 1.0f);
  emscripten_glClear(GL_COLOR_BUFFER_BIT);
}

// A rectangle from (left, top) up to but not including (right, bottom), outlined in black.
// One of zero width or height draws nothing.
void FillOutlinedRect(const FrameRect& picture, int left, int top, int right, int bottom, LoadingColour colour) {
  if (right <= left || bottom <= top) return;
  ClearBox(picture, left, top, right, bottom, LoadingOutlineColour);
  if (right - left <= 2 || bottom - top <= 2) return;
  ClearBox(picture, left + 1, top + 1, right - 1, bottom - 1, colour);
}

struct SavedState {
  GLfloat clearColour[4];
  GLint scissorBox[4], viewport[4];
  GLint blendSource, blendDestination;
  GLboolean scissor, blend, depth;
};

SavedState SaveState() {
  SavedState saved;
  emscripten_glGetFloatv(GL_COLOR_CLEAR_VALUE, saved.clearColour);
  emscripten_glGetIntegerv(GL_SCISSOR_BOX, saved.scissorBox);
  emscripten_glGetIntegerv(GL_VIEWPORT, saved.viewport);
  emscripten_glGetIntegerv(GL_BLEND_SRC_RGB, &saved.blendSource);
  emscripten_glGetIntegerv(GL_BLEND_DST_RGB, &saved.blendDestination);
  saved.scissor = emscripten_glIsEnabled(GL_SCISSOR_TEST);
  saved.blend = emscripten_glIsEnabled(GL_BLEND);
  saved.depth = emscripten_glIsEnabled(GL_DEPTH_TEST);
  return saved;
}

void SetEnabled(GLenum capability, GLboolean on) {
  if (on) {
    emscripten_glEnable(capability);
  } else {
    emscripten_glDisable(capability);
  }
}

void RestoreState(const SavedState& saved) {
  const GLfloat* c = saved.clearColour;
  emscripten_glClearColor(c[0], c[1], c[2], c[3]);
  emscripten_glScissor(saved.scissorBox[0], saved.scissorBox[1], saved.scissorBox[2], saved.scissorBox[3]);
  emscripten_glViewport(saved.viewport[0], saved.viewport[1], saved.viewport[2], saved.viewport[3]);
  emscripten_glBlendFunc(GLenum(saved.blendSource), GLenum(saved.blendDestination));
  SetEnabled(GL_SCISSOR_TEST, saved.scissor);
  SetEnabled(GL_BLEND, saved.blend);
  SetEnabled(GL_DEPTH_TEST, saved.depth);
}

}  // namespace

int32_t DrawLoadingScreen(void* userData, int32_t progress) {
  const SavedState saved = SaveState();
  // The viewport becomes the picture, so the text's box in it needs no scaling of its own.
  const FrameRect picture = PlaceCanvasFrame(*static_cast<ShellWindow*>(userData));
  emscripten_glDisable(GL_DEPTH_TEST);
  emscripten_glDisable(GL_BLEND);
  emscripten_glEnable(GL_SCISSOR_TEST);
  FillOutlinedRect(picture, 0, 0, FrameWidth, FrameHeight, LoadingBackgroundColour);
  emscripten_glDisable(GL_SCISSOR_TEST);
  DrawText(LoadingTextX, LoadingTextY);
  emscripten_glDisable(GL_BLEND);
  emscripten_glEnable(GL_SCISSOR_TEST);
  FillOutlinedRect(picture, BarLeft, BarTop, BarRight, BarBottom, LoadingTroughColour);
  FillOutlinedRect(picture, BarLeft, BarTop, BarLeft + BarPixelsPerStep * progress, BarBottom, LoadingFillColour);
  RestoreState(saved);
  return 1;
}
