// Where the show's 16:9 frame sits in a drawable of any size: the largest rectangle of the
// frame's shape that fits, centred, the rest left as black bars. In drawable pixels with the
// origin at the bottom left, as glViewport and glScissor take them.
#pragma once

#include <cstdint>

struct FrameRect {
  int32_t x, y, width, height;
};

// The picture's rectangle in a drawable of width by height pixels; the whole drawable when it
// has the frame's size. A drawable with no pixels gives an empty rectangle.
FrameRect FitFrame(int32_t drawableWidth, int32_t drawableHeight);

// A box given in frame pixels with y growing downwards, from (left, top) up to but not
// including (right, bottom), in the drawable's pixels inside the picture; edges are rounded
// to the nearest pixel, so boxes that meet in the frame meet in the drawable too.
FrameRect FrameBoxInPicture(const FrameRect& picture, int32_t left, int32_t top, int32_t right, int32_t bottom);

// The largest window client area of the frame's shape, no bigger than the frame, that fits in
// an area of width by height pixels (a screen's usable area less the room for a window frame).
void FitWindowSize(int32_t areaWidth, int32_t areaHeight, int32_t& width, int32_t& height);
