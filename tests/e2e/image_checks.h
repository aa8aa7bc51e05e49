// Checks on screenshots of the show's client area (binary PPM files, 1280 by 720).
#pragma once

// The loading screen at progress: outlines, colours, bar width and the anti-aliased text.
int CheckLoadingScreen(const char* path, int progress);
// Shots of the running show in the order taken: none black, each different from the one before,
// and the opening scene's dark red clear colour in at least one.
int CheckShowFrames(int count, char** paths);
