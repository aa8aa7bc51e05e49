// Checks on screenshots of the show's client area (binary PPM files, 1280 by 720 unless said).
#pragma once

// The loading screen at progress: outlines, colours, bar width and the anti-aliased text.
int CheckLoadingScreen(const char* path, int progress);
// What a shot shows: 0 a scene, 1 a black window, 3 the loading screen (2 on bad input).
int ClassifyPicture(const char* path);
// The first scene the show draws is the opening one, on its dark red clear colour.
int CheckOpeningScene(const char* path);
// Shots of the running show in the order taken: none black, each different from the one before.
int CheckShowFrames(int count, char** paths);
// A window or screen of any size: the picture fills the centred 16:9 rectangle, the bars around
// it are black. 0 a scene placed so (with loading, the loading screen), 1 misplaced (bars lit,
// or a side of the picture left black; with loading, anything but the loading screen), 3 nothing
// yet or (without loading) the loading screen, 2 bad input.
int CheckFramedPicture(const char* path, bool loading);
