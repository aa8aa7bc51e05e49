// The start of the show as every shell runs it: the platform's window and GL context, the GL
// entry points and the scratch arena, then the show behind the loading screen. Main thread.
#pragma once

#include <cstdint>

#include "shell/shell.h"
#include "shell/show_options.h"
#include "show/progress.h"

// 1 when the show runs. Else 0 with the reason appended to reason in the viewer's words, the
// scratch arena released and whatever window exists left for DestroyShellWindow.
int32_t StartShellShow(ShellWindow& shell, ProgressCallback& progress, TextLine& reason);

// "you have error" and, on the line below, the reason: the text of every shell's error box.
TextLine ErrorBoxText(const char* reason);
