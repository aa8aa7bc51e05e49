// The shell operations that each platform's shell provides over its own ShellWindow record
// (handles of the one window and its GL context, and the fullscreen flag). Main thread only.
#pragma once

#include <cstdint>

#include "platform/frame_size.h"

struct ShellWindow;

// Builds the window, windowed or fullscreen as shell.fullscreen says (each platform's header says
// at what size), and makes its GL context current. 1 on success, 0 at the first failing step, with what exists recorded
// in shell for DestroyShellWindow.
int32_t CreateShellWindow(ShellWindow& shell);
// Why the last CreateShellWindow failed, in the viewer's words.
const char* ShellWindowFailure(const ShellWindow& shell);
// Releases exactly what shell records, puts the desktop's display mode back after fullscreen
// and shows the cursor again. Callable after a failed CreateShellWindow.
void DestroyShellWindow(ShellWindow& shell);

// The progress report of the start-up (a ProgressCallback function; userData is the
// ShellWindow): paints the whole loading screen at progress 0..200.
int32_t DrawLoadingScreen(void* userData, int32_t progress);
