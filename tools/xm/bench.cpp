// quillmere-xm bench FILE... [--seconds S] [--ring]: renders each song for S seconds
// (default 60), writes nothing, and prints the CPU time it took and how many times faster
// than real time that is.
// The blocks are rendered by RenderBlock on this thread, as the mixing thread renders
// them, so the figure is the player's own cost. With --ring the song plays through the
// ring and the virtual device as render plays it, which adds a hand-over between two
// threads for every block.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "common/cpu_time.h"
#include "music/loader.h"
#include "music/playback.h"
#include "platform/headless/virtual_audio.h"
#include "platform/headless/virtual_thread.h"
#include "render.h"
#include "song_choice.h"

namespace {

// At least seconds of the song rendered block by block on this thread: PlaySong renders
// the first ring of blocks, RenderBlock the rest.
int64_t RenderOnThisThread(Song* song, double seconds, std::string* error) {
  VirtualThreadFailNextStart();
  if (!PlaySong(song)) {
    *error = "the player could not start";
    return -1;
  }
  const int64_t ringBlocks = VirtualAudioRingBytes() / RingBlockBytes;
  const int64_t blocks = (FramesOfSeconds(seconds) + RingBlockFrames - 1) / RingBlockFrames;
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

int RunBench(const BenchOptions& options) {
  printf("%-40s %9s %9s %11s\n", "file", "audio s", "cpu s", "x realtime");
  double totalAudio = 0, totalCpu = 0;
  int failures = 0;
  for (const std::string& file : options.files) {
    Song* song = LoadSongOrSay(file);
    if (!song) {
      ++failures;
      continue;
    }
    std::string error;
    const double before = MeasureCpuSeconds();
    const int64_t frames =
        options.ring
            ? RenderThroughRing(song, 0, FramesOfSeconds(options.seconds), [](const PlayedBlock&) {}, &error)
            : RenderOnThisThread(song, options.seconds, &error);
    const double cpu = MeasureCpuSeconds() - before;
    FreeSong(song);
    if (frames < 0) {
      fprintf(stderr, "quillmere-xm: %s: %s\n", file.c_str(), error.c_str());
      ++failures;
      continue;
    }
    const char* slash = strrchr(file.c_str(), '/');
    PrintRow(slash ? slash + 1 : file.c_str(), double(frames) / OutputRate, cpu);
    totalAudio += double(frames) / OutputRate;
    totalCpu += cpu;
  }
  PrintRow("total", totalAudio, totalCpu);
  return failures ? 1 : 0;
}
