// The loading screen both shells paint while the show starts, in window pixels with y
// growing downwards: a background, one line of text and a progress bar, every rectangle
// outlined in black one pixel wide.
#pragma once

#include <cstdint>

struct LoadingColour {
  uint8_t red, green, blue;
};

constexpr LoadingColour LoadingOutlineColour = {0, 0, 0};
constexpr LoadingColour LoadingBackgroundColour = {44, 48, 69};
constexpr LoadingColour LoadingTextColour = {255, 255, 255};
constexpr LoadingColour LoadingTroughColour = {48, 80, 112};
constexpr LoadingColour LoadingFillColour = {176, 208, 240};

constexpr char LoadingText[] = "wait while loading...";
constexpr const char* LoadingFontFace = "arial";  // an Arial-metric face answers where Arial is missing
constexpr int32_t LoadingFontCellHeight = 44;     // ascent plus descent, in pixels
constexpr int32_t LoadingTextX = 481, LoadingTextY = 341;  // top-left of the text's cell

constexpr int32_t BarLeft = 140, BarTop = 554, BarRight = 1140, BarBottom = 562;
constexpr int32_t BarPixelsPerStep = 5;  // progress 200 fills the 1000-pixel trough
