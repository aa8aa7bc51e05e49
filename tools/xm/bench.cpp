// quillmere-xm bench FILE... [--seconds S] [--ring]: renders each song for S seconds
// (default 60), writes nothing, and prints the CPU time it took and how many times faster
// than real time that is.
// The blocks are rendered by RenderBlock on this thread, as the mixing thread renders
// them, so the figure is the player's own cost. With --ring the song plays through the
// ring and the virtual device as render plays it, which adds a hand-over between two
// threads for every block.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "common/disk_file.h"
#include "music/loader.h"
#include "music/playback.h"
#include "platform/headless/virtual_audio.h"
#include "platform/headless/virtual_thread.h"
#include "render.h"

namespace {

// CPU seconds of every thread of the process: the mixing thread does the rendering.
double MeasureCpuSeconds() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

const char benchUsage[] = "usage: quillmere-xm bench FILE... [--seconds S] [--ring]\n";

// At least seconds of the song rendered block by block on this thread: PlaySong renders
// the first ring of blocks, RenderBlock the rest.
int64_t RenderOnThisThread(Song* song, double seconds, std::string* error) {
  VirtualThreadFailNextStart();
  if (!PlaySong(song)) {
    *error = "the player could not start";
    return -1;
  }
  const int64_t ringBlocks = VirtualAudioRingBytes() / 4 / RingBlockFrames;
  const int64_t blocks = (int64_t(seconds * OutputRate) + RingBlockFrames - 1) / RingBlockFrames;
  int64_t rendered = ringBlocks;
  for (; rendered < blocks; ++rendered) RenderBlock();
  StopSong(song);
  return rendered * RingBlockFrames;
}

void PrintRow(const char* name, double audioSeconds, double cpuSeconds) {
  printf("%-40s %9.2f %9.3f %11.1f\n", name, audioSeconds, cpuSeconds,
         cpuSeconds > 0 ? audioSeconds / cpuSeconds : 0.0);
}

}  // namespace

int RunBench(int argc, char** argv) {
  std::vector<const char*> files;
  double seconds = 60;
  bool ring = false;
  for (int i = 0; i < argc; ++i) {
    if (!strcmp(argv[i], "--ring")) {
      ring = true;
      continue;
    }
    if (!strcmp(argv[i], "--seconds") && i + 1 < argc) {
      char* end = nullptr;
      seconds = strtod(argv[++i], &end);
      if (*end != '\0' || !(seconds >= 0) || seconds > passLimitSeconds) {
        fprintf(stderr, "quillmere-xm: --seconds wants a number from 0 to %.0f\n", passLimitSeconds);
        return 2;
      }
    } else if (argv[i][0] == '-') {
      fputs(benchUsage, stderr);
      return 2;
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty()) {
    fputs(benchUsage, stderr);
    return 2;
  }

  InstallDiskFileCallbacks();
  printf("%-40s %9s %9s %11s\n", "file", "audio s", "cpu s", "x realtime");
  double totalAudio = 0, totalCpu = 0;
  int failures = 0;
  for (const char* file : files) {
    Song* song = LoadSong(file);
    if (!song) {
      fprintf(stderr, "quillmere-xm: %s: %s\n", file, LastLoadError());
      ++failures;
      continue;
    }
    std::string error;
    const double before = MeasureCpuSeconds();
    const int64_t frames = ring ? RenderThroughRing(
                                      song, seconds, [](const PlayedBlock&) {}, &error)
                                : RenderOnThisThread(song, seconds, &error);
    const double cpu = MeasureCpuSeconds() - before;
    FreeSong(song);
    if (frames < 0) {
      fprintf(stderr, "quillmere-xm: %s: %s\n", file, error.c_str());
      ++failures;
      continue;
    }
    const char* slash = strrchr(file, '/');
    PrintRow(slash ? slash + 1 : file, double(frames) / OutputRate, cpu);
    totalAudio += double(frames) / OutputRate;
    totalCpu += cpu;
  }
  PrintRow("total", totalAudio, totalCpu);
  return failures ? 1 : 0;
}
