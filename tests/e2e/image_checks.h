// Checks on screenshots of the show's client area (binary PPM files, 1280 by 720).
#pragma once

// The loading screen at progress: outlines, colours, bar width and the anti-aliased text.
int CheckLoadingScreen(const char* path, int progress);
// What a shot shows: 0 a scene, 1 a black window, 3 the loading screen (2 on bad input).
int ClassifyPicture(const char* path);
// The first scene the show draws is the opening one, on its dark red clear colour.
int CheckOpeningScene(const char* path);
// Shots of the running show in the order taken: none black, each different from the one before.
int CheckShowFrames(int count, char** paths);
