// Balanced splits of a capture's frames among workers.
#include "frame_split.h"

#include <algorithm>

std::vector<FrameRange> CutRuns(int64_t total, int workers, int64_t minimum) {
  std::vector<FrameRange> runs;
  if (total < 1 || workers < 1) return runs;
  if (workers == 1) return {{0, total}};
  minimum = std::max<int64_t>(1, minimum);
  int64_t first = 0;
  while (first < total) {
    const int64_t remaining = total - first;
    // Half of an even share of what is left: the last runs taken are short, so the worker
    // that takes one late finishes soon after the others.
    int64_t count = std::max(minimum, (remaining + 2 * workers - 1) / (2 * workers));
    // A remainder too short to be a run of its own joins this one.
    if (remaining - count < minimum) count = remaining;
    runs.push_back({first, count});
    first += count;
  }
  return runs;
}

namespace {

// The groups needed when no worker may take longer than limit; fills sizes.
size_t GroupWithin(const std::vector<int64_t>& frames, double limit, double skipCost, std::vector<int64_t>& sizes) {
  sizes.clear();
  size_t begin = 0;
  while (begin < frames.size()) {
    size_t end = begin + 1;  // a group holds at least one still, whatever its cost
    while (end < frames.size() && double(frames[end]) * skipCost + double(end + 1 - begin) <= limit) ++end;
    sizes.push_back(int64_t(end - begin));
    begin = end;
  }
  return sizes.size();
}

}  // namespace

std::vector<int64_t> GroupStills(const std::vector<int64_t>& frames, int jobs, double skipCost) {
  std::vector<int64_t> sizes;
  if (frames.empty() || jobs < 1) return sizes;
  const double r = std::clamp(skipCost, 0.0, 1.0);
  // The shortest longest worker lies between one still's cost and the whole list's; halve
  // the gap until it is smaller than one kept frame.
  double low = double(frames.back()) * r + 1.0, high = double(frames.back()) * r + double(frames.size());
  while (high - low > 0.5) {
    const double middle = (low + high) / 2;
    if (GroupWithin(frames, middle, r, sizes) <= size_t(jobs)) {
      high = middle;
    } else {
      low = middle;
    }
  }
  GroupWithin(frames, high, r, sizes);
  return sizes;
}
