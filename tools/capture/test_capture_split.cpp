// How the capture shares frames among workers, and the ffmpeg command lines it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "frame_split.h"
#include "video_commands.h"

namespace {

// The splitting tests check properties of what CutRuns and GroupStills return, not stored results,
// so either algorithm may change as long as the properties hold. BestGroupingCost supplies an
// exhaustive reference for the stills. The command tests use Holds to look for neighbouring words
// in an argument list, and ConcatList is compared as whole text. Nothing here starts ffmpeg or
// writes a file.
struct CutCase {
  int64_t total;
  int workers;
  int64_t minimum;
};

TEST(CaptureSplit, RunsCoverEveryFrameOnceInOrder) {
  // The edges are a total below the minimum (1 of 30, 100 of 200), as many workers as frames (10
  // and 10) and far more workers than frames (5 and 256).
  const CutCase cases[] = {{1, 1, 30},  {1, 15, 30},   {7, 3, 1},    {10, 10, 1},  {4934, 15, 30},
                           {4934, 1, 30}, {100, 7, 200}, {5, 256, 1}, {165, 4, 1}, {61, 2, 30}};
  for (const CutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " frames, " << c.workers << " workers, at least " << c.minimum);
    const std::vector<FrameRange> runs = CutRuns(c.total, c.workers, c.minimum);
    ASSERT_FALSE(runs.empty());
    int64_t next = 0;
    for (const FrameRange& run : runs) {
      // next is the end of the run before, so equality rules out gaps, overlaps and disorder at
      // once; with the check after the loop that next reaches the total, every frame lies in
      // exactly one run.
      EXPECT_EQ(run.first, next);
      // A total below the minimum cannot fill a run: 1 frame with a minimum of 30 need only give a
      // run of 1.
      EXPECT_GE(run.count, std::min(c.minimum, c.total));
      next = run.first + run.count;
    }
    EXPECT_EQ(next, c.total);
    if (c.workers == 1) {
      EXPECT_EQ(runs.size(), 1u);
    }
  }
}

TEST(CaptureSplit, RunsShrinkTowardsTheEndAndKeepEveryWorkerBusy) {
  const CutCase cases[] = {{4934, 15, 30}, {600, 4, 1}, {165, 4, 1}, {100000, 8, 30}};
  for (const CutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " frames, " << c.workers << " workers, at least " << c.minimum);
    const std::vector<FrameRange> runs = CutRuns(c.total, c.workers, c.minimum);
    EXPECT_GE(int64_t(runs.size()), int64_t(c.workers));
    // Each run but the last (which may take in a short remainder) is no longer than the one
    // before; the first holds no more than half an even share.
    for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_LE(runs[i].count, runs[i - 1].count);
    // Half an even share, rounded up: 4934 frames for 15 workers give (4934 + 29) / 30 = 165.
    EXPECT_LE(runs.front().count, (c.total + 2 * c.workers - 1) / (2 * c.workers));
    // A late worker takes little: the last runs are near the minimum.
    EXPECT_LT(runs.back().count, 2 * std::max<int64_t>(c.minimum, runs.front().count / 8));
  }
}

// A zero on either side, work or workers, must give an empty list.
TEST(CaptureSplit, NothingToSplit) {
  EXPECT_TRUE(CutRuns(0, 4, 30).empty());
  EXPECT_TRUE(CutRuns(10, 0, 30).empty());
  EXPECT_TRUE(GroupStills({}, 4, 0.1).empty());
  EXPECT_TRUE(GroupStills({5}, 0, 0.1).empty());
}

// The best grouping found by trying every way of cutting the list, for small lists.
double BestGroupingCost(const std::vector<int64_t>& frames, int jobs, double skipCost) {
  // best(begin, left) is the lowest possible cost of the slowest job when the stills from begin on
  // go to at most left jobs. It tries each end for the next group and recurses without remembering
  // results, so the time grows steeply with the list.
  std::function<double(size_t, int)> best = [&](size_t begin, int left) {
    // This test comes before the one for jobs: a finished list costs nothing even when no job is
    // left, and jobs may stay unused.
    if (begin == frames.size()) return 0.0;
    // Stills without a job are impossible; the huge cost loses every min against a real grouping.
    if (left == 0) return 1e300;
    double answer = 1e300;
    for (size_t end = begin + 1; end <= frames.size(); ++end) {
      // A job pays skipCost for each frame up to its last still, plus 1 per still: {30, 444} at
      // 0.05 costs 22.2 + 2 = 24.2.
      const double cost = double(frames[end - 1]) * skipCost + double(end - begin);
      answer = std::min(answer, std::max(cost, best(end, left - 1)));
    }
    return answer;
  };
  return best(0, jobs);
}

TEST(CaptureSplit, StillsGroupedAsWellAsAnyContiguousCut) {
  struct StillsCase {
    std::vector<int64_t> frames;
    int jobs;
    double skipCost;
  };
  const StillsCase cases[] = {{{4800}, 15, 0.05},
                              {{30, 444, 1200}, 3, 0.05},
                              {{0, 1, 2, 3, 4, 5, 6, 7}, 3, 0.05},
                              {{10, 20, 4000, 4001, 4002, 4003}, 2, 0.05},
                              {{100, 200, 300, 400, 500, 600, 700}, 4, 0.5},
                              {{5, 6, 7}, 10, 0.0}};
  for (const StillsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames.size() << " stills, " << c.jobs << " jobs");
    const std::vector<int64_t> sizes = GroupStills(c.frames, c.jobs, c.skipCost);
    ASSERT_FALSE(sizes.empty());
    EXPECT_LE(int(sizes.size()), c.jobs);
    int64_t taken = 0;
    double slowest = 0;
    for (int64_t size : sizes) {
      EXPECT_GE(size, 1);
      // taken now counts the stills up to the end of this group, so taken - 1 is the index of its
      // last one, which sets the skipping cost.
      taken += size;
      slowest = std::max(slowest, double(c.frames[size_t(taken - 1)]) * c.skipCost + double(size));
    }
    EXPECT_EQ(taken, int64_t(c.frames.size()));
    // The grouping may cost up to half a still more than the exhaustive best.
    EXPECT_LE(slowest, BestGroupingCost(c.frames, c.jobs, c.skipCost) + 0.5);
  }
}

// The words must be adjacent and in order, so an option is found only together with its own value.
bool Holds(const std::vector<std::string>& arguments, const std::vector<std::string>& run) {
  return std::search(arguments.begin(), arguments.end(), run.begin(), run.end()) != arguments.end();
}

TEST(CaptureCommands, EncoderReadsRawFramesAndKeepsPixelsWhenLossless) {
  EncoderSettings settings;
  settings.fps = 30;
  const std::vector<std::string> lossy = EncoderArguments(settings, 1280, 720, "/tmp/a/run0.mp4");
  EXPECT_TRUE(Holds(lossy, {"-pixel_format", "rgba", "-video_size", "1280x720", "-framerate", "30", "-i", "-"}));
  EXPECT_TRUE(Holds(lossy, {"-c:v", "libx264"}));
  // threads is still 0 here, and then the option must be absent altogether.
  EXPECT_FALSE(Holds(lossy, {"-threads"}));
  EXPECT_EQ(lossy.back(), "file:/tmp/a/run0.mp4");
  settings.lossless = true;
  settings.threads = 2;
  const std::vector<std::string> lossless = EncoderArguments(settings, 1280, 720, "run.mp4");
  EXPECT_TRUE(Holds(lossless, {"-c:v", "libx264rgb"}));
  EXPECT_TRUE(Holds(lossless, {"-qp", "0"}));
  EXPECT_TRUE(Holds(lossless, {"-threads", "2"}));
}

TEST(CaptureCommands, JoinCopiesThePictureAndNamesTheOutputSafely) {
  const std::vector<std::string> file = JoinArguments("l.txt", "s.raw", 44100, "-odd name.mp4");
  EXPECT_TRUE(Holds(file, {"-f", "concat", "-safe", "0", "-i", "l.txt"}));
  EXPECT_TRUE(Holds(file, {"-f", "s16le", "-ar", "44100", "-ac", "2", "-i", "s.raw"}));
  EXPECT_TRUE(Holds(file, {"-c:v", "copy"}));
  EXPECT_FALSE(Holds(file, {"-movflags"}));
  EXPECT_EQ(file.back(), "file:-odd name.mp4");
  const std::vector<std::string> pipe = JoinArguments("l.txt", "s.raw", 44100, "-");
  EXPECT_TRUE(Holds(pipe, {"-movflags", "frag_keyframe+empty_moov+default_base_moof", "-f", "mp4"}));
  EXPECT_EQ(pipe.back(), "pipe:1");
}

TEST(CaptureCommands, ConcatListQuotesNamesAndGivesExactLengths) {
  // 16 frames at 30 a second last 0.533333 s. The apostrophe closes the quoted name, stands
  // escaped, and the quotes open again.
  EXPECT_EQ(ConcatList({{"run0.mp4", 16}, {"it's.mp4", 15}}, 30),
            "ffconcat version 1.0\n"
            "file 'run0.mp4'\nduration 0.533333\n"
            "file 'it'\\''s.mp4'\nduration 0.500000\n");
}

}  // namespace
