// Checks on the sound a program played, captured as raw 16-bit stereo at 44100 Hz.
#pragma once

// The capture against a WAV render of the song: long enough, audible, at the render's level and
// correlated with it over the first seconds once the start of the capture is lined up. A capture
// that is silent or too short so far answers 3: a recording still being written may yet hold enough.
int CheckAudio(const char* capturePath, const char* referencePath, double seconds);
