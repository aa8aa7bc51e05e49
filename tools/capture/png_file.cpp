// PNG output through libpng.
#include "png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>

namespace {

// Encodes RGBA rows as an RGB PNG under a partial name, which WritePng then renames to the final
// path only if everything succeeded. An error inside libpng jumps back to the setjmp, where the
// write struct and the file are released. The result of fclose counts too, because buffered bytes
// may fail to reach the disk only then.
bool WritePngFile(const std::string& path, const uint8_t* rgba, int width, int height) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The frame is opaque: its alpha channel carries nothing a viewer sees.
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rgba + size_t(y) * width * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace

std::string PartialPngPath(const std::string& path) { return path + ".partial"; }

bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height) {
  const std::string partial = PartialPngPath(path);
  if (WritePngFile(partial, rgba, width, height) && std::rename(partial.c_str(), path.c_str()) == 0)
    return true;
  // remove can change errno, so it is kept across the clean-up and the caller sees why the write
  // or rename failed.
  const int reason = errno;
  std::remove(partial.c_str());
  errno = reason;
  return false;
}
