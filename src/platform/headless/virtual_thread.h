// Knobs of the headless thread seam for tests and the render tool.
#pragma once

// The next StartPriorityThread fails, as a platform that cannot start a thread would.
void VirtualThreadFailNextStart();
// Ends every SleepMilliseconds now in progress, and the next one of every thread that is
// awake. In headless runs the caller drives the virtual audio device, so a poller need
// not wait out its pause once the device has moved.
void WakeSleepers();
