// quillmere-xm info FILE...: what each song holds and how long one pass of it lasts,
// as a readable summary or, with --json, as one line of JSON per file.
#include <cstdio>
#include <string>

#include "commands.h"
#include "music/loader.h"
#include "music/player.h"
#include "pass_timing.h"
#include "song_choice.h"
#include "text_forms.h"

namespace {

struct SongFacts {
  const std::string* path;
  Song* song;
  PassLength pass;
};

// A name the module holds, up to its first zero byte, without the trailing spaces the
// trackers pad names with.
std::string NameOf(const char* bytes) {
  std::string name = bytes;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

void PrintSummary(const SongFacts& facts) {
  const Song* song = facts.song;
  char length[32];
  printf("%s\n", ReadableText(*facts.path).c_str());
  printf("  title        %s\n", ReadableText(NameOf(song->title)).c_str());
  printf("  tracker      %s\n", ReadableText(NameOf(song->trackerName)).c_str());
  printf("  channels     %d\n", song->channelCount);
  printf("  orders       %d (restart at %d)\n", song->songLength, song->restartPosition);
  printf("  patterns     %d\n", song->patternCount);
  printf("  instruments  %d\n", song->instrumentCount);
  printf("  speed        %d\n", song->defaultSpeed);
  printf("  bpm          %d\n", song->defaultBpm);
  if (song->songLength == 0) {
    printf("  length       none: %s\n", NoOrdersText);
  } else {
    printf("  length       %s%s\n", FormatMinutes(facts.pass.frames, length),
           facts.pass.returned ? " (one pass)" : " or more (no return to an earlier order)");
  }
  printf("  frequencies  %s\n", (song->songFlags & LinearFrequencyTable) ? "linear" : "Amiga");
  for (int32_t i = 0; i < song->instrumentCount; ++i) {
    const int32_t samples = song->instruments[i].sampleCount;
    printf("  %4d  %2d sample%s  %s\n", i + 1, samples, samples == 1 ? " " : "s",
           ReadableText(NameOf(song->instruments[i].name)).c_str());
  }
}

void PrintJson(const SongFacts& facts) {
  const Song* song = facts.song;
  char length[32];
  const int64_t milliseconds = (facts.pass.frames * 1000 + DefaultOutputRate / 2) / DefaultOutputRate;
  std::string line = "{\"channels\":" + std::to_string(song->channelCount) +
                     ",\"orders\":" + std::to_string(song->songLength) +
                     ",\"patterns\":" + std::to_string(song->patternCount) +
                     ",\"instruments\":" + std::to_string(song->instrumentCount) +
                     ",\"speed\":" + std::to_string(song->defaultSpeed) +
                     ",\"bpm\":" + std::to_string(song->defaultBpm) +
                     ",\"restart\":" + std::to_string(song->restartPosition) +
                     ",\"linear\":" + ((song->songFlags & LinearFrequencyTable) ? "true" : "false") +
                     ",\"file\":" + JsonString(*facts.path) + ",\"title\":" + JsonString(NameOf(song->title)) +
                     ",\"tracker\":" + JsonString(NameOf(song->trackerName)) +
                     ",\"length\":" + JsonString(FormatMinutes(facts.pass.frames, length)) +
                     ",\"length_ms\":" + std::to_string(milliseconds) +
                     ",\"pass_returns\":" + (facts.pass.returned ? "true" : "false") + ",\"instrument_list\":[";
  for (int32_t i = 0; i < song->instrumentCount; ++i) {
    if (i > 0) line += ",";
    line += "{\"name\":" + JsonString(NameOf(song->instruments[i].name)) +
            ",\"samples\":" + std::to_string(song->instruments[i].sampleCount) + "}";
  }
  line += "]}";
  puts(line.c_str());
}

}  // namespace

int RunInfo(const InfoOptions& options) {
  int failures = 0;
  bool first = true;
  for (const std::string& path : options.files) {
    SongFacts facts = {&path, LoadSongOrSay(path), {}};
    if (!facts.song) {
      ++failures;
      continue;
    }
    // A song of no orders has no pass to measure: it would only play silence to the limit.
    if (facts.song->songLength > 0) facts.pass = MeasureOnePass(facts.song, 0);
    if (options.json) {
      PrintJson(facts);
    } else {
      if (!first) puts("");
      PrintSummary(facts);
    }
    fflush(stdout);
    first = false;
    ReleaseSong(facts.song);
  }
  return failures ? 1 : 0;
}
