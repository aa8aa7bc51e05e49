// The loading screen's font: the face that fontconfig gives for "arial", sized as GDI sizes
// a font of height 44 (the whole character cell, ascent plus descent, is 44 pixels).
#pragma once

#include <SDL_ttf.h>

// Main thread, after TTF_Init. Null when no font file is found or it cannot be opened.
TTF_Font* OpenLoadingFont();
