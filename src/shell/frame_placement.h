// The show's frame placed in a drawable of any size before each frame is drawn: the viewport
// set to the picture's rectangle, the bars around it cleared to black, and drawing kept inside
// the picture. At a drawable of exactly the frame's size nothing but the full viewport is set,
// so the frame comes out as it always has. Main thread, GL context current.
#pragma once

#include <cstdint>

#include "shell/frame_fit.h"

// Places the picture in a drawable of width by height pixels and answers where it went.
FrameRect PlaceShowFrame(int32_t drawableWidth, int32_t drawableHeight);
