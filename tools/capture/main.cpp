// quillmere-capture: the show drawn off-screen, frame-exact, as PNG stills or as a video.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "capture_runs.h"

namespace {

const char usage[] =
    "usage: quillmere-capture --at T1,T2,... --out DIR [--fps 60]\n"
    "       quillmere-capture --video OUT.mp4 [--fps 60] [--seconds S]\n"
    "\n"
    "Runs the show (its scenes, overlays and the player on a virtual audio device) off-screen at\n"
    "1280x720 on a virtual clock: frame k shows song time k / fps, as the live show would at that\n"
    "frame rate.\n"
    "  --at T1,T2,...  song times in seconds; writes DIR/tSSSS.mmm.png for each\n"
    "  --out DIR       folder for the PNG files (made when missing)\n"
    "  --video OUT     the whole show as H.264 with the song as its sound track (needs ffmpeg)\n"
    "  --seconds S     length of the video; default one pass of the song\n"
    "  --fps N         frames per second, 1 to 240; default 60\n";

bool ParseNumber(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0';
}

bool ParseTimes(const std::string& list, std::vector<double>& times) {
  std::stringstream stream(list);
  std::string item;
  while (std::getline(stream, item, ',')) {
    double t;
    if (!ParseNumber(item.c_str(), t) || t < 0 || t > 24 * 3600) return false;
    times.push_back(t);
  }
  return !times.empty();
}

int Fail(const char* message) {
  std::fprintf(stderr, "quillmere-capture: %s\n\n%s", message, usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<double> times;
  std::string folder, video;
  bool haveTimes = false;
  double fps = 60, seconds = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help" || option == "-h") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (i + 1 >= argc) return Fail(("missing value after " + option).c_str());
    const char* value = argv[++i];
    if (option == "--at") {
      if (!ParseTimes(value, times)) return Fail("--at takes song times in seconds, separated by commas");
      haveTimes = true;
    } else if (option == "--out") {
      folder = value;
    } else if (option == "--video") {
      video = value;
    } else if (option == "--fps") {
      if (!ParseNumber(value, fps) || fps < 1 || fps > 240 || fps != int(fps)) {
        return Fail("--fps takes a whole number from 1 to 240");
      }
    } else if (option == "--seconds") {
      if (!ParseNumber(value, seconds) || seconds <= 0 || seconds > 24 * 3600) {
        return Fail("--seconds takes a positive length in seconds");
      }
    } else {
      return Fail(("unknown option " + option).c_str());
    }
  }
  if (haveTimes == !video.empty()) return Fail("give either --at with --out, or --video");
  if (haveTimes) {
    if (folder.empty()) return Fail("--at needs --out DIR");
    return CaptureStills(times, folder, int(fps));
  }
  return CaptureVideo(video, int(fps), seconds);
}
