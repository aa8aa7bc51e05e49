// quillmere-capture: the show drawn off-screen, frame-exact, as PNG stills or as a video.
#include <cstdio>
#include <string>
#include <vector>

#include "capture_runs.h"
#include "common/command_line.h"
#include "worker_pool.h"

namespace {

constexpr double LongestSeconds = 24 * 3600;

const char description[] =
    "Runs the show (its scenes, overlays and the player on a virtual audio device) off-screen at\n"
    "1280x720 on a virtual clock: frame k shows song time k / fps, as the live show would at that\n"
    "frame rate. Frames are shared among --jobs workers and come out as one run would make them.\n"
    "  quillmere-capture --at T1,T2,... --out DIR   writes DIR/tSSSS.mmm.png per frame shown\n"
    "  quillmere-capture --video OUT.mp4            the show as H.264 with its sound (needs ffmpeg);\n"
    "                                               .mp4, .m4v, .mov or .mkv, or - for standard output";

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"", "quillmere-capture"};
  SetUpToolCommandLine(app, description);
  std::vector<double> times;
  std::string folder, video;
  double seconds = -1;
  CaptureSettings settings;
  settings.jobs = UsableProcessors();
  auto* at = app.add_option("--at", times, "Song times in seconds, separated by commas")
                 ->delimiter(',')
                 ->check(CLI::Range(0.0, LongestSeconds));
  auto* out = app.add_option("--out", folder, "Folder for the PNG files (made when missing)");
  auto* videoOption =
      app.add_option("--video", video, "The video file (.mp4, .m4v, .mov, .mkv), or - for fragmented MP4 on standard output");
  auto* secondsOption = app.add_option("--seconds", seconds, "Length of the video; default one pass of the song")
                            ->check(CLI::Range(1e-3, LongestSeconds));
  app.add_option("--fps", settings.fps, "Frames per second")->capture_default_str()->check(CLI::Range(1, 240));
  app.add_option("--jobs", settings.jobs, "Workers drawing at once; default the number of processors")->capture_default_str()
      ->check(CLI::Range(1, 256));
  auto* lossless = app.add_flag("--lossless", settings.lossless,
                                "Encode H.264 in RGB without loss (large files, every pixel kept)");
  app.add_flag("--force", settings.force, "Replace a video or stills that exist");
  at->needs(out)->excludes(videoOption);
  out->needs(at);
  secondsOption->needs(videoOption);
  lossless->needs(videoOption);

  int exitCode = 0;
  if (!ParseToolCommandLine(app, argc, argv, &exitCode)) return exitCode;
  if (times.empty() && video.empty()) {
    std::fprintf(stderr, "quillmere-capture: give --at with --out, or --video\nRun with --help for the usage.\n");
    return usageExitCode;
  }
  if (!times.empty()) return CaptureStills(times, folder, settings);
  return CaptureVideo(video, seconds, settings);
}
