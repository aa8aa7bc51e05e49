// Finding and sizing the loading screen's font.
#include "shell/sdl/loading_font.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstring>

#include "shell/loading_layout.h"

namespace {

// The path of the file that fontconfig matches to the face, copied into path.
bool FindFontFile(char* path, size_t capacity) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return false;
  bool found = false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(LoadingFontFace));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      strlen(reinterpret_cast<const char*>(file)) < capacity) {
    strcpy(path, reinterpret_cast<const char*>(file));
    found = true;
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return found;
}

}  // namespace

TTF_Font* OpenLoadingFont() {
  char path[4096];
  if (!FindFontFile(path, sizeof(path))) return nullptr;
  // Opened at an em of 44 pixels first to read the face's cell, then scaled so the cell is 44.
  TTF_Font* font = TTF_OpenFont(path, LoadingFontCellHeight);
  if (!font) return nullptr;
  int cell = TTF_FontAscent(font) - TTF_FontDescent(font);
  if (cell > 0) {
    unsigned dpi = unsigned(std::lround(72.0 * LoadingFontCellHeight / cell));
    TTF_SetFontSizeDPI(font, LoadingFontCellHeight, dpi, dpi);
  }
  return font;
}
