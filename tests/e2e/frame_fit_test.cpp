// Where the frame sits in drawables and screens of other sizes: the picture's rectangle, boxes
// of the loading screen inside it, and the window size that fits a screen.
#include "shell/frame_fit.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
  int32_t drawableWidth, drawableHeight;
  FrameRect picture;
};

TEST(FrameFit, PictureIsTheLargestCentredSixteenByNine) {
  const FitCase cases[] = {
      {1280, 720, {0, 0, 1280, 720}},      // the frame's own size: the whole drawable
      {1920, 1080, {0, 0, 1920, 1080}},    // the same shape, larger
      {1024, 768, {0, 96, 1024, 576}},     // 4:3: bars below and above
      {1920, 1200, {0, 60, 1920, 1080}},   // 16:10
      {2560, 1080, {320, 0, 1920, 1080}},  // wider: bars left and right
      {800, 600, {0, 75, 800, 450}},
      {1281, 720, {0, 0, 1280, 720}},      // one pixel over: the odd pixel goes to the right bar
      {1001, 563, {0, 0, 1001, 563}},      // 563 is 1001 * 9 / 16 rounded
      {1, 1, {0, 0, 1, 1}},
  };
  for (const FitCase& c : cases) {
    const FrameRect got = FitFrame(c.drawableWidth, c.drawableHeight);
    SCOPED_TRACE(testing::Message() << c.drawableWidth << "x" << c.drawableHeight);
    EXPECT_EQ(got.x, c.picture.x);
    EXPECT_EQ(got.y, c.picture.y);
    EXPECT_EQ(got.width, c.picture.width);
    EXPECT_EQ(got.height, c.picture.height);
    EXPECT_LE(got.x + got.width, c.drawableWidth);
    EXPECT_LE(got.y + got.height, c.drawableHeight);
  }
}

TEST(FrameFit, EmptyDrawableGivesEmptyPicture) {
  for (const auto& size : {std::pair<int32_t, int32_t>{0, 720}, {1280, 0}, {-5, 100}}) {
    const FrameRect got = FitFrame(size.first, size.second);
    EXPECT_EQ(got.width, 0);
    EXPECT_EQ(got.height, 0);
  }
}

TEST(FrameFit, BoxInFullSizePictureIsTheFrameBoxFlipped) {
  const FrameRect picture = FitFrame(1280, 720);
  // The loading screen's bar, 140..1140 by 554..562 with y down, is 158..166 with y up.
  const FrameRect bar = FrameBoxInPicture(picture, 140, 554, 1140, 562);
  EXPECT_EQ(bar.x, 140);
  EXPECT_EQ(bar.y, 720 - 562);
  EXPECT_EQ(bar.width, 1000);
  EXPECT_EQ(bar.height, 8);
}

TEST(FrameFit, BoxesThatMeetInTheFrameMeetWhenScaled) {
  const FrameRect picture = FitFrame(1024, 768);  // 1024x576 at y 96: a scale of 0.8
  const FrameRect left = FrameBoxInPicture(picture, 0, 0, 641, 720);
  const FrameRect right = FrameBoxInPicture(picture, 641, 0, 1280, 720);
  EXPECT_EQ(left.x, 0);
  EXPECT_EQ(left.x + left.width, right.x);
  EXPECT_EQ(right.x + right.width, 1024);
  EXPECT_EQ(left.y, 96);
  EXPECT_EQ(left.height, 576);
  const FrameRect top = FrameBoxInPicture(picture, 0, 0, 1280, 361);
  const FrameRect bottom = FrameBoxInPicture(picture, 0, 361, 1280, 720);
  EXPECT_EQ(bottom.y + bottom.height, top.y);
  EXPECT_EQ(top.y + top.height, 96 + 576);
}

struct WindowCase {
  int32_t areaWidth, areaHeight, width, height;
};

TEST(FrameFit, WindowIsTheFrameWhereThereIsRoomElseSmallerOfItsShape) {
  const WindowCase cases[] = {
      {1888, 1000, 1280, 720},  // a 1920x1080 screen less the decorations
      {1280, 720, 1280, 720},
      {992, 688, 992, 558},     // a 1024x768 screen less the decorations
      {1334, 688, 1223, 688},   // a 1366x768 laptop: the height decides
      {1279, 720, 1279, 719},
      {0, 0, 1, 1},             // nothing usable still gives a window
  };
  for (const WindowCase& c : cases) {
    int32_t width = 0, height = 0;
    FitWindowSize(c.areaWidth, c.areaHeight, width, height);
    SCOPED_TRACE(testing::Message() << c.areaWidth << "x" << c.areaHeight);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

}  // namespace
