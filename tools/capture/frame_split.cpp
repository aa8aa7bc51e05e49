// Balanced splits of a capture's frames among workers.
#include "frame_split.h"

#include <algorithm>
#include <cmath>

std::vector<FrameRange> SplitFrames(int64_t total, int jobs, double skipCost) {
  std::vector<FrameRange> runs;
  if (total < 1 || jobs < 1) return runs;
  const int64_t count = std::min<int64_t>(jobs, total);
  const double r = std::clamp(skipCost, 0.0, 1.0);
  // Worker i starting at a_i keeps n_i = n0 - r * a_i frames, so that r * a_i + n_i is the
  // same for all; the starts then follow a_(i+1) = (1 - r) * a_i + n0, and n0 is chosen so
  // that the last run ends at total.
  const double n0 = r > 0 ? double(total) * r / (1.0 - std::pow(1.0 - r, double(count))) : double(total) / count;
  double start = 0;
  int64_t first = 0;
  for (int64_t i = 0; i < count; ++i) {
    start = (1.0 - r) * start + n0;
    int64_t next = i + 1 == count ? total : std::llround(start);
    // Every run keeps at least one frame and leaves one for each run after it.
    next = std::clamp<int64_t>(next, first + 1, total - (count - 1 - i));
    runs.push_back({first, next - first});
    first = next;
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
