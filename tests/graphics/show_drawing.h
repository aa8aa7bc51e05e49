// Drawing the show's pictures on the off-screen context and reading them as a viewer sees them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/headless/osmesa_context.h"

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
  int Brightness() const { return red + green + blue; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// One frame as read back, top row first.
struct Frame {
  std::vector<uint8_t> rgba;

  Rgb At(int x, int y) const;
  // The colour most pixels show.
  Rgb MostCommon() const;
  // Pixels whose colour is not the given one.
  int CountOther(const Rgb& colour) const;
  // Mean of red + green + blue over the rows top..bottom - 1.
  double MeanBrightness(int top, int bottom) const;
};

Frame ReadFrame();
// Pixels where two frames differ.
std::vector<bool> Difference(const Frame& a, const Frame& b);

// Each test starts the show as the program does (render state, grids, the embedded song
// playing on the virtual device) on a fresh off-screen context and stops it afterwards.
class ShowDrawing : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::vector<int32_t> progressReports;
};
