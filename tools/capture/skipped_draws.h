// Frames the capture steps over without keeping: the show still runs every per-frame step
// and sets all its GL state, but its vertices and clears are dropped before they reach the
// renderer, which otherwise spends nearly all of such a frame transforming boxes no one sees.
// The link wraps the show's draw calls (see CMakeLists.txt); main thread.
#pragma once

// While true, glBegin, glVertex3f, glEnd, glDrawArrays and glClear do nothing.
void SkipDraws(bool skip);
