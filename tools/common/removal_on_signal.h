// A file the program is writing that must not outlive it: a temporary output, renamed
// into place once complete. Should SIGINT, SIGTERM or SIGHUP end the program first, the
// file is removed and the program then ends by that signal as it would have.
#pragma once

#include <string>

// Removes path on those signals until ForgetRemovalOnSignal; one file at a time, since a
// tool writes its outputs one after another. False when the path is too long to keep.
bool RemoveOnSignal(const std::string& path);
void ForgetRemovalOnSignal();
