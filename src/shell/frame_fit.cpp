// The fitting arithmetic, in integers so every shell places the picture to the same pixel.
#include "shell/frame_fit.h"

#include "platform/frame_size.h"

namespace {

// value * numerator / denominator rounded to the nearest integer, for non-negative values.
int32_t ScaleRounded(int32_t value, int32_t numerator, int32_t denominator) {
  return int32_t((int64_t(value) * numerator * 2 + denominator) / (int64_t(denominator) * 2));
}

// The largest width by height of the frame's shape within the given area.
void FitShape(int32_t areaWidth, int32_t areaHeight, int32_t& width, int32_t& height) {
  // Wider than the frame: full height, bars left and right; otherwise full width.
  if (int64_t(areaWidth) * FrameHeight > int64_t(areaHeight) * FrameWidth) {
    height = areaHeight;
    width = ScaleRounded(areaHeight, FrameWidth, FrameHeight);
  } else {
    width = areaWidth;
    height = ScaleRounded(areaWidth, FrameHeight, FrameWidth);
  }
}

}  // namespace

FrameRect FitFrame(int32_t drawableWidth, int32_t drawableHeight) {
  if (drawableWidth <= 0 || drawableHeight <= 0) return FrameRect{0, 0, 0, 0};
  FrameRect picture = {};
  FitShape(drawableWidth, drawableHeight, picture.width, picture.height);
  picture.x = (drawableWidth - picture.width) / 2;
  picture.y = (drawableHeight - picture.height) / 2;
  return picture;
}

FrameRect FrameBoxInPicture(const FrameRect& picture, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t x0 = picture.x + ScaleRounded(left, picture.width, FrameWidth);
  const int32_t x1 = picture.x + ScaleRounded(right, picture.width, FrameWidth);
  // Frame rows count down from the top; the drawable's count up from the bottom.
  const int32_t y0 = picture.y + picture.height - ScaleRounded(bottom, picture.height, FrameHeight);
  const int32_t y1 = picture.y + picture.height - ScaleRounded(top, picture.height, FrameHeight);
  return FrameRect{x0, y0, x1 - x0, y1 - y0};
}

void FitWindowSize(int32_t areaWidth, int32_t areaHeight, int32_t& width, int32_t& height) {
  if (areaWidth >= FrameWidth && areaHeight >= FrameHeight) {
    width = FrameWidth;
    height = FrameHeight;
    return;
  }
  FitShape(areaWidth > 0 ? areaWidth : 1, areaHeight > 0 ? areaHeight : 1, width, height);
  if (width < 1) width = 1;
  if (height < 1) height = 1;
}
