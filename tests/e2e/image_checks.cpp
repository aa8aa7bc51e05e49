// Screenshot checks: the loading screen pixel by pixel where its layout is fixed, and the
// running show by the share of pixels in its telling colours.
#include "e2e/image_checks.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/frame_size.h"

namespace {

constexpr int width = FrameWidth, height = FrameHeight;

struct Rgb {
  int red, green, blue;
};

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> bytes;
  Rgb At(int x, int y) const {
    const unsigned char* p = &bytes[(size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

bool ReadPpm(const char* path, Image& image) {
  FILE* file = fopen(path, "rb");
  if (!file) return false;
  int maxValue = 0;
  bool ok = fscanf(file, "P6 %d %d %d", &image.width, &image.height, &maxValue) == 3 && maxValue == 255 &&
            fgetc(file) != EOF;
  if (ok) {
    image.bytes.resize(size_t(image.width) * image.height * 3);
    ok = fread(image.bytes.data(), 1, image.bytes.size(), file) == image.bytes.size();
  }
  fclose(file);
  return ok;
}

bool Near(Rgb a, Rgb b, int tolerance) {
  return abs(a.red - b.red) <= tolerance && abs(a.green - b.green) <= tolerance &&
         abs(a.blue - b.blue) <= tolerance;
}

constexpr Rgb black = {0, 0, 0};
constexpr Rgb background = {44, 48, 69};
constexpr Rgb trough = {48, 80, 112};
constexpr Rgb fill = {176, 208, 240};
constexpr Rgb clearColour = {26, 0, 0};  // the opening scene's clear and fog colour, 0.1 red
constexpr int colourTolerance = 2;
constexpr double maximumBlack = 0.5;           // more than this share of black pixels is a black picture
constexpr double loadingShare = 0.9;           // the loading screen is nearly all background
constexpr double openingClearRedShare = 0.05;  // the opening scene's boxes leave much clear colour
constexpr double minimumChange = 0.005;        // a moving scene changes more pixels than this

struct Failures {
  int count = 0;
  void Expect(const Image& image, int x, int y, Rgb wanted, const char* what) {
    Rgb got = image.At(x, y);
    if (Near(got, wanted, colourTolerance)) return;
    if (++count <= 20)
      printf("  (%d, %d) %s: got (%d, %d, %d), wanted (%d, %d, %d)\n", x, y, what, got.red, got.green,
             got.blue, wanted.red, wanted.green, wanted.blue);
  }
};

bool LoadClientArea(const char* path, Image& image) {
  if (!ReadPpm(path, image)) {
    printf("%s: not a readable PPM\n", path);
    return false;
  }
  if (image.width != width || image.height != height) {
    printf("%s: client area %dx%d, wanted %dx%d\n", path, image.width, image.height, width, height);
    return false;
  }
  return true;
}

// The whole client area is one rectangle outlined in black and filled with the background.
void CheckBackground(const Image& image, Failures& failures) {
  for (int x : {0, 1, 640, 1278, 1279}) {
    failures.Expect(image, x, 0, black, "top outline");
    failures.Expect(image, x, height - 1, black, "bottom outline");
  }
  for (int y : {0, 200, 360, 719}) {
    failures.Expect(image, 0, y, black, "left outline");
    failures.Expect(image, width - 1, y, black, "right outline");
  }
  for (int x : {1, 10, 400, 1000, 1278})
    for (int y : {1, 100, 300, 500, 600, 718}) failures.Expect(image, x, y, background, "background");
}

// The trough spans 140..1139 by 554..561 with its outline; the fill shares its left, top and
// bottom edges and ends, outline included, at 140 + 5 * progress.
void CheckBar(const Image& image, int progress, Failures& failures) {
  const int left = 140, top = 554, right = 1140, bottom = 562;
  int fillRight = left + 5 * progress;
  for (int x = left; x < right; ++x) {
    failures.Expect(image, x, top, black, "bar outline");
    failures.Expect(image, x, bottom - 1, black, "bar outline");
  }
  for (int y = top; y < bottom; ++y) {
    failures.Expect(image, left, y, black, "bar outline");
    failures.Expect(image, right - 1, y, black, "bar outline");
    failures.Expect(image, left - 1, y, background, "left of the bar");
    failures.Expect(image, right, y, background, "right of the bar");
  }
  for (int x = left + 1; x < right - 1; ++x) {
    for (int y = top + 1; y < bottom - 1; ++y) {
      if (progress > 0 && x == fillRight - 1)
        failures.Expect(image, x, y, black, "fill outline");
      else if (x < fillRight - 1)
        failures.Expect(image, x, y, fill, "fill");
      else
        failures.Expect(image, x, y, trough, "trough");
    }
  }
}

// The text is white, anti-aliased, with its 44-pixel cell's top-left at (481, 341).
void CheckText(const Image& image, Failures& failures) {
  int left = width, right = -1, top = height, bottom = -1, white = 0, blended = 0;
  for (int y = 1; y < height - 1; ++y) {
    for (int x = 1; x < width - 1; ++x) {
      Rgb p = image.At(x, y);
      if (y >= 554 && y < 562 && x >= 140 && x < 1140) continue;
      if (Near(p, background, colourTolerance)) continue;
      if (p.red >= 200 && p.green >= 200 && p.blue >= 200)
        ++white;
      else
        ++blended;
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      if (y > bottom) bottom = y;
    }
  }
  printf("  text: %d white and %d blended pixels in (%d, %d)-(%d, %d)\n", white, blended, left, top, right,
         bottom);
  // An Arial-metric face: about 400 pixels wide, the ink within the cell from 341 to 385.
  bool placed = left >= 481 && left <= 492 && top >= 341 && top <= 360 && bottom < 341 + 44 &&
                right - left >= 330 && right - left <= 460;
  if (!placed)
    ++failures.count, printf("  text is not where a 44-pixel Arial-metric cell at (481, 341) puts it\n");
  if (white < 1000 || blended < 200) ++failures.count, printf("  text is not white and anti-aliased\n");
}

struct Shares {
  double black, clearRed, loading;
};

Shares MeasureShares(const Image& image) {
  size_t black = 0, clearRed = 0, loading = 0, total = size_t(image.width) * image.height;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      Rgb p = image.At(x, y);
      if (p.red < 8 && p.green < 8 && p.blue < 8) ++black;
      if (Near(p, clearColour, colourTolerance)) ++clearRed;
      if (Near(p, background, colourTolerance)) ++loading;
    }
  }
  return {double(black) / total, double(clearRed) / total, double(loading) / total};
}

double ChangedShare(const Image& a, const Image& b) {
  size_t changed = 0;
  for (size_t i = 0; i < a.bytes.size(); i += 3)
    if (a.bytes[i] != b.bytes[i] || a.bytes[i + 1] != b.bytes[i + 1] || a.bytes[i + 2] != b.bytes[i + 2])
      ++changed;
  return double(changed) / (a.bytes.size() / 3);
}

}  // namespace

int CheckLoadingScreen(const char* path, int progress) {
  Image image;
  if (!LoadClientArea(path, image)) return 1;
  Failures failures;
  CheckBackground(image, failures);
  CheckBar(image, progress, failures);
  CheckText(image, failures);
  printf("loading screen at progress %d: %s (%d differences)\n", progress,
         failures.count ? "WRONG" : "as drawn", failures.count);
  return failures.count ? 1 : 0;
}

int ClassifyPicture(const char* path) {
  Image image;
  if (!LoadClientArea(path, image)) return 2;
  Shares shares = MeasureShares(image);
  printf("%s: black %.3f, dark red %.3f, loading background %.3f\n", path, shares.black, shares.clearRed,
         shares.loading);
  if (shares.black > maximumBlack) return 1;
  return shares.loading > loadingShare ? 3 : 0;
}

int CheckOpeningScene(const char* path) {
  Image image;
  if (!LoadClientArea(path, image)) return 1;
  double clearRed = MeasureShares(image).clearRed;
  bool ok = clearRed > openingClearRedShare;
  printf("%s: dark red (26, 0, 0) in %.3f of the picture: %s\n", path, clearRed,
         ok ? "the opening scene" : "NOT the opening scene");
  return ok ? 0 : 1;
}

int CheckShowFrames(int count, char** paths) {
  std::vector<Image> shots(count);
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    if (!LoadClientArea(paths[i], shots[i])) return 1;
    Shares shares = MeasureShares(shots[i]);
    printf("%s: black %.3f, dark red %.3f", paths[i], shares.black, shares.clearRed);
    if (shares.black > maximumBlack) ok = false, printf(" BLACK");
    if (i > 0) {
      double changed = ChangedShare(shots[i - 1], shots[i]);
      printf(", changed from the shot before %.3f", changed);
      if (changed < minimumChange) ok = false, printf(" STILL");
    }
    printf("\n");
  }
  printf("show frames: %s\n", ok ? "moving and coloured" : "WRONG");
  return ok ? 0 : 1;
}

namespace {

// The largest 16:9 rectangle centred in width by height, worked out here on its own rather
// than by the shell's code, with y growing downwards as in the shot.
struct Placed {
  int x, y, width, height;
};

Placed ExpectedPicture(int width, int height) {
  Placed picture = {0, 0, width, height};
  if (long(width) * 9 > long(height) * 16)
    picture.width = int((long(height) * 32 + 9) / 18);
  else
    picture.height = int((long(width) * 18 + 16) / 32);
  picture.x = (width - picture.width) / 2;
  picture.y = (height - picture.height) / 2;
  return picture;
}

bool IsBlack(Rgb p) { return p.red < 8 && p.green < 8 && p.blue < 8; }

}  // namespace

int CheckFramedPicture(const char* path, bool loadingScreen) {
  Image image;
  if (!ReadPpm(path, image)) {
    printf("%s: not a readable PPM\n", path);
    return 2;
  }
  const Placed picture = ExpectedPicture(image.width, image.height);
  const int right = picture.x + picture.width, bottom = picture.y + picture.height;
  // The bars, less a pixel next to the picture for the rounding of its edges, are black.
  size_t barPixels = 0, litBarPixels = 0, inside = 0, black = 0, loading = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb p = image.At(x, y);
      const bool inPicture = x >= picture.x && x < right && y >= picture.y && y < bottom;
      const bool nearEdge = x >= picture.x - 1 && x <= right && y >= picture.y - 1 && y <= bottom;
      if (inPicture) {
        ++inside;
        black += IsBlack(p);
        loading += Near(p, background, colourTolerance);
      } else if (!nearEdge) {
        ++barPixels;
        litBarPixels += !IsBlack(p);
      }
    }
  }
  // A cropped or unscaled picture leaves the inner edge of the expected rectangle black on some
  // side; a scaled one reaches every side.
  int blackEdges = 0;
  const int edgeRows[2] = {picture.y + 2, bottom - 3}, edgeColumns[2] = {picture.x + 2, right - 3};
  for (int row : edgeRows) {
    int dark = 0;
    for (int x = picture.x; x < right; ++x) dark += IsBlack(image.At(x, row));
    blackEdges += dark * 2 > picture.width;
  }
  for (int column : edgeColumns) {
    int dark = 0;
    for (int y = picture.y; y < bottom; ++y) dark += IsBlack(image.At(column, y));
    blackEdges += dark * 2 > picture.height;
  }
  const double blackShare = double(black) / double(inside), pictureLoading = double(loading) / double(inside);
  printf("%s: %dx%d, picture %dx%d at (%d, %d); lit bar pixels %zu of %zu, black %.3f and loading "
         "background %.3f of the picture, %d black edges\n",
         path, image.width, image.height, picture.width, picture.height, picture.x, picture.y, litBarPixels,
         barPixels, blackShare, pictureLoading, blackEdges);
  if (litBarPixels * 1000 > barPixels) return 1;
  if (blackShare > maximumBlack) return 3;  // nothing drawn yet
  if (blackEdges) return 1;
  // The loading screen's picture is its background but for the text and the bar.
  if (loadingScreen) return pictureLoading > loadingShare ? 0 : 1;
  return pictureLoading > loadingShare ? 3 : 0;
}

