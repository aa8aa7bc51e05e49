// How a capture's frames are shared among workers. Every worker starts the show at frame 0
// and steps it, without drawing, to its first frame, so a later run carries a longer lead-in;
// the splits below even out the workers' whole times, lead-in included.
#pragma once

#include <cstdint>
#include <vector>

struct FrameRange {
  int64_t first;  // the first frame the worker keeps
  int64_t count;  // frames kept from there on, at least 1
};

// Splits frames [0, total) into at most jobs contiguous runs in order, later runs shorter.
// skipCost is the cost of stepping over a frame, as a fraction of keeping one (0 to 1).
// Empty when total or jobs is below 1.
std::vector<FrameRange> SplitFrames(int64_t total, int jobs, double skipCost);

// Shares still frames (ascending, distinct) among at most jobs workers: the result holds,
// for each worker in order, how many of the frames it takes, contiguous from the last
// worker's. The longest worker (lead-in up to its last still, plus one kept frame per still)
// is as short as contiguous groups allow.
std::vector<int64_t> GroupStills(const std::vector<int64_t>& frames, int jobs, double skipCost);
