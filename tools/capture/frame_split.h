// How a capture's frames are shared among workers. Every worker starts the show at frame 0
// and steps it, without drawing, to the first frame it keeps: cheap, but not free.
#pragma once

#include <cstdint>
#include <vector>

struct FrameRange {
  int64_t first;  // the first frame the worker keeps
  int64_t count;  // frames kept from there on, at least 1
};

// Cuts frames [0, total) into runs for workers that each take the next run not yet taken:
// long runs first, shrinking towards the end so that the workers, however the machine's
// load slows each one, finish close together. No run is shorter than minimum frames unless
// the whole is; a single worker gets a single run. Empty when total or workers is below 1.
std::vector<FrameRange> CutRuns(int64_t total, int workers, int64_t minimum);

// Shares still frames (ascending, distinct) among at most jobs workers: the result holds,
// for each worker in order, how many of the frames it takes, contiguous from the last
// worker's. The longest worker (lead-in up to its last still, plus one kept frame per still)
// is as short as contiguous groups allow.
std::vector<int64_t> GroupStills(const std::vector<int64_t>& frames, int jobs, double skipCost);
