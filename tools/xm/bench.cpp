// quillmere-xm bench FILE... [--seconds S] [--ring]: renders each song for S seconds
// (default 60), writes nothing, and prints the CPU time it took and how many times faster
// than real time that is.
// The blocks are pulled from a player on this thread, so the figure is the player's own
// cost. With --ring the song plays as the show plays it, through the show's ring and
// mixing thread on the virtual device (the web page's path too), which adds a hand-over
// between two threads for every block.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "common/cpu_time.h"
#include "common/disk_file.h"
#include "music/loader.h"
#include "music/playback.h"
#include "platform/headless/virtual_audio.h"
#include "render.h"
#include "song_choice.h"

namespace {

// At least seconds of the song, in whole player blocks pulled on this thread.
int64_t PullOnThisThread(const Song* song, double seconds, PlayerRules rules, std::string* error) {
  Player* player = StartSongPlayer(song, 0, 0, DefaultOutputRate, rules);
  if (!player) {
    *error = "out of memory for the player";
    return -1;
  }
  const int32_t blockFrames = player->blockFrames;
  const int64_t blocks = (FramesOfSeconds(seconds) + blockFrames - 1) / blockFrames;
  std::vector<int16_t> pcm(size_t(blockFrames) * 2);
  for (int64_t b = 0; b < blocks; ++b) RenderFrames(*player, pcm.data(), blockFrames);
  FreeSongPlayer(player);
  return blocks * blockFrames;
}

// Frames of the song through PlaySong's ring, the virtual device moved by all blocks but
// the one playing at a time, so the mixing thread always has blocks to render again.
int64_t PlayThroughRing(Song* song, double seconds, std::string* error) {
  InstallDiskFileCallbacks();
  if (!PlaySong(song)) {
    *error = "the player could not start (no audio output)";
    return -1;
  }
  const uint32_t ringBytes = VirtualAudioRingBytes();
  if (ringBytes == 0 || ringBytes % RingBlockBytes != 0) {
    StopSong(song);
    *error = "the ring is not made of whole blocks";
    return -1;
  }
  const int64_t stepFrames = int64_t(ringBytes / OutputFrameBytes) - RingBlockFrames;
  const int64_t total = FramesOfSeconds(seconds);
  int64_t played = 0;
  while (played < total) {
    const int64_t frames = total - played < stepFrames ? total - played : stepFrames;
    VirtualAudioAdvance(uint32_t(frames) * OutputFrameBytes, nullptr);
    if (!VirtualAudioSettle()) {
      StopSong(song);
      *error = "the mixing thread stopped rendering";
      return -1;
    }
    played += frames;
  }
  StopSong(song);
  return played;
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
    const int64_t frames = options.ring ? PlayThroughRing(song, options.seconds, &error)
                                        : PullOnThisThread(song, options.seconds, RulesNamed(options.rules, song), &error);
    const double cpu = MeasureCpuSeconds() - before;
    ReleaseSong(song);
    if (frames < 0) {
      fprintf(stderr, "quillmere-xm: %s: %s\n", file.c_str(), error.c_str());
      ++failures;
      continue;
    }
    const char* slash = strrchr(file.c_str(), '/');
    PrintRow(slash ? slash + 1 : file.c_str(), double(frames) / DefaultOutputRate, cpu);
    totalAudio += double(frames) / DefaultOutputRate;
    totalCpu += cpu;
  }
  PrintRow("total", totalAudio, totalCpu);
  return failures ? 1 : 0;
}
