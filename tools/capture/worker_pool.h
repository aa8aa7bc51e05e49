// Workers in forked processes, each with its own off-screen context and player, and the
// parent that watches them: it adds up their progress on one bar and stops them all when
// one fails or the user interrupts. Fork before the parent makes any context or thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "progress_bar.h"

// Memory that the parent and its forked workers share; zeroed. Null when it cannot be mapped.
void* MapShared(size_t bytes);
void UnmapShared(void* memory, size_t bytes);

// A worker's task: index from 0 to count - 1; it adds to done as it finishes frames and
// returns its exit code (0 for success). Runs in the child only.
using WorkerTask = int (*)(int index, std::atomic<int64_t>& done, void* context);

// Runs count workers at once and waits for them, showing the sum of their done counts on bar.
// True when every worker returned 0. On a failure or an interrupt the other workers are
// ended and false comes back; interrupted is set when SIGINT or SIGTERM arrived.
bool RunWorkers(int count, WorkerTask task, void* context, ProgressBar& bar, bool& interrupted);

// The number of processors this process may run on.
int UsableProcessors();
