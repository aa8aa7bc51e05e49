// quillmere-capture: the show drawn off-screen, frame-exact, as PNG stills or as a video.
#include <cstdio>
#include <string>
#include <vector>

#include "capture_runs.h"
#include "common/command_line.h"
#include "common/time_text.h"
#include "music/pass.h"
#include "worker_pool.h"

namespace {

// Turns the command line into one of two jobs, a list of still times or one video, and runs it.
// The option parser writes straight into main's local variables, so the defaults placed there
// beforehand hold for whatever is not given. Combinations that do not fit together are refused
// before either capture is called, and the result of the capture becomes the exit code of the
// process.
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
  // Stays negative unless --seconds is given, which CaptureVideo reads as one pass of the song.
  double seconds = -1;
  CaptureSettings settings;
  settings.jobs = UsableProcessors();
  app.add_option_function<std::vector<std::string>>(
         "--at",
         [&times](const std::vector<std::string>& texts) {
           for (const std::string& text : texts) {
             double t = 0;
             std::string error;
             // ValidationError is one of CLI11's own parse errors, so a single bad time ends the
             // parsing as any malformed option does, and none of the list is captured.
             if (!ParseSeconds(text, double(PassLimitSeconds), &t, &error, true))
               throw CLI::ValidationError("--at: " + error);
             times.push_back(t);
           }
         },
         "Song times (seconds or m:ss) separated by commas, up to 30:00; with --out")
      ->delimiter(',')
      ->type_name("TIMES");
  app.add_option("--out", folder, "Folder for the PNG files (made when missing); with --at")->type_name("DIR");
  app.add_option("--video", video,
                 "The video file (.mp4, .m4v, .mov, .mkv), or - for fragmented MP4 on standard output")
      ->type_name("FILE");
  AddTimeOption(&app, "--seconds", &seconds, double(PassLimitSeconds), false,
                "Length of the video, up to 30:00; default one pass of the song");
  AddWholeNumberOption(&app, "--fps", &settings.fps, 1, 240, "a frame rate", "N", "Frames per second (default 60)");
  AddWholeNumberOption(&app, "--jobs", &settings.jobs, 1, 256, "a number of workers", "N",
                       "Workers drawing at once; default the number of processors");
  app.add_flag("--lossless", settings.lossless, "Encode H.264 in RGB without loss (large files, every pixel kept)");
  app.add_flag("--force", settings.force, "Replace a video or stills that exist");

  int exitCode = 0;
  if (!ParseToolCommandLine(app, argc, argv, &exitCode)) return exitCode;
  // What goes with what, said in words instead of the parser's "Needs" and "Excludes".
  const auto given = [&app](const char* name) { return app.count(name) > 0; };
  // The first rule that matches is the one reported: --at with --video but no --out gets the first
  // message, not the second. Comparing --at and --out for inequality catches either one given
  // alone.
  const char* refusal = given("--at") && given("--video")        ? "--at and --video cannot be given together"
                        : given("--at") != given("--out")        ? "--at and --out go together"
                        : given("--seconds") && !given("--video") ? "--seconds goes with --video"
                        : given("--lossless") && !given("--video") ? "--lossless goes with --video"
                                                                   : nullptr;
  if (refusal) {
    std::fprintf(stderr, "quillmere-capture: %s\nRun with --help for the usage.\n", refusal);
    return usageExitCode;
  }
  // The rules above let a command line with neither output pass, such as --fps 30 alone; it ends
  // here. Testing the values also means CaptureVideo never receives an empty name.
  if (times.empty() && video.empty()) {
    std::fprintf(stderr, "quillmere-capture: give --at with --out, or --video\nRun with --help for the usage.\n");
    return usageExitCode;
  }
  // A time in the list means --at was given, and the refusals above then guarantee that --out was
  // given and --video was not.
  if (!times.empty()) return CaptureStills(times, folder, settings);
  return CaptureVideo(video, seconds, settings);
}
