// The off-screen drawing fixture and the pixel helpers.
#include "show_drawing.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <tuple>

#include "platform/headless/virtual_clock.h"
#include "show/show.h"
#include "show/show_state.h"

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
  return out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

// Rows lie one after another, four bytes a pixel: (3, 2) starts at byte (2 * FrameWidth + 3) * 4.
// The fourth byte is dropped, and x and y must lie inside the frame, as nothing checks them.
Rgb Frame::At(int x, int y) const {
  const uint8_t* p = &rgba[(size_t(y) * FrameWidth + size_t(x)) * 4];
  return {p[0], p[1], p[2]};
}

// The map is ordered by red, then green, then blue, and only a strictly larger count replaces the
// best, so a tie goes to the lowest colour in that order. The frame must hold at least one pixel.
Rgb Frame::MostCommon() const {
  std::map<std::tuple<int, int, int>, int> counts;
  for (size_t i = 0; i < rgba.size(); i += 4) ++counts[{rgba[i], rgba[i + 1], rgba[i + 2]}];
  auto best = counts.begin();
  for (auto it = counts.begin(); it != counts.end(); ++it) {
    if (it->second > best->second) best = it;
  }
  return {std::get<0>(best->first), std::get<1>(best->first), std::get<2>(best->first)};
}

int Frame::CountOther(const Rgb& colour) const {
  int count = 0;
  for (int y = 0; y < FrameHeight; ++y) {
    for (int x = 0; x < FrameWidth; ++x) count += !(At(x, y) == colour);
  }
  return count;
}

// Ranges from 0 for black to 765 for white. bottom must be greater than top, since equal rows
// would divide by zero.
double Frame::MeanBrightness(int top, int bottom) const {
  double sum = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < FrameWidth; ++x) sum += At(x, y).Brightness();
  }
  return sum / (double(bottom - top) * FrameWidth);
}

namespace {

// With QUILLMERE_FRAME_DIR set, every frame read is also written there as a PPM picture,
// numbered in reading order, to look at when a test fails.
void KeepFrame(const Frame& frame) {
  // Counts across all tests of the process, so later frames don't overwrite earlier ones.
  static int number = 0;
  const char* folder = std::getenv("QUILLMERE_FRAME_DIR");
  if (!folder) return;
  // The folder must already exist, because opening the stream does not create it.
  std::ofstream out(std::string(folder) + "/frame_" + std::to_string(number++) + ".ppm", std::ios::binary);
  out << "P6\n" << FrameWidth << " " << FrameHeight << "\n255\n";
  for (size_t i = 0; i < frame.rgba.size(); i += 4)
    out.write(reinterpret_cast<const char*>(&frame.rgba[i]), 3);
}

}  // namespace

Frame ReadFrame() {
  Frame frame;
  frame.rgba.resize(size_t(FrameWidth) * FrameHeight * 4);
  ReadOffscreenPixels(frame.rgba.data());
  KeepFrame(frame);
  return frame;
}

std::vector<bool> Difference(const Frame& a, const Frame& b) {
  // One flag per pixel, row by row from the top; the fourth byte is not compared.
  std::vector<bool> differs(size_t(FrameWidth) * FrameHeight);
  for (size_t i = 0; i < differs.size(); ++i) {
    differs[i] = a.rgba[4 * i] != b.rgba[4 * i] || a.rgba[4 * i + 1] != b.rgba[4 * i + 1] ||
                 a.rgba[4 * i + 2] != b.rgba[4 * i + 2];
  }
  return differs;
}

namespace {

// The cast relies on SetUp passing the address of a vector of this same type.
int32_t RecordProgress(void* userData, int32_t progress) {
  static_cast<std::vector<int32_t>*>(userData)->push_back(progress);
  return 0;
}

}  // namespace

void ShowDrawing::SetUp() {
  // A fresh context for every test: no GL state leaks from one test into the next.
  DestroyOffscreenContext();
  // A failed assertion leaves SetUp at once and the test body is skipped, but TearDown still runs.
  ASSERT_TRUE(CreateOffscreenContext());
  // Set before the show starts, so each test begins at the same virtual time.
  SetVirtualClock(0);
  ProgressCallback progress{&progressReports, RecordProgress};
  ASSERT_EQ(StartShow(progress), 1);
}

void ShowDrawing::TearDown() {
  // The show is stopped while its context still exists; the context goes last.
  StopShow();
  SetSongPositionSource(nullptr, nullptr);
  DestroyOffscreenContext();
}
