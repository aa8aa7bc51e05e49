// Knobs of the headless thread seam for tests and the render tool.
#pragma once

// The next StartPriorityThread fails, as a platform that cannot start a thread would.
void VirtualThreadFailNextStart();
// Ends every SleepMilliseconds now in progress. In headless runs the caller drives
// the virtual audio device, so a poller need not wait out its pause once it has moved.
void WakeSleepers();
