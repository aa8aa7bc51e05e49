// Loading an input file and the channel and order choices of render and play.
#include "song_choice.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "music/channels.h"
#include "music/loader.h"
#include "music/song_path.h"

namespace {

// Only one or two decimal digits pass, so an empty item, a sign or a space is refused before atoi,
// which could not report it. "07" reads as 7, while "0" passes the digit test and fails the range.
bool ParseChannel(const std::string& text, int* channel) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *channel = atoi(text.c_str());
  return *channel >= 1 && *channel <= ChannelTableSize;
}

// Bit c stands for channel c + 1, so a mask of 0x12 gives 5. An empty mask gives 0, which no
// channel count in CheckChoice can refuse.
int HighestChannel(uint32_t channels) {
  int highest = 0;
  for (int c = 0; c < ChannelTableSize; ++c)
    if ((channels >> c) & 1) highest = c + 1;
  return highest;
}

}  // namespace

bool ParseChannelList(const std::string& text, uint32_t* channels, std::string* error) {
  *channels = 0;
  size_t begin = 0;
  // The test is <= so that empty text, or the nothing after a trailing comma, still becomes an
  // item and is refused. After "1," begin is 2, the size of the text, and the empty item fails.
  while (begin <= text.size()) {
    size_t end = text.find(',', begin);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(begin, end - begin);
    const size_t dash = item.find('-');
    int first = 0, last = 0;
    // A lone channel is parsed into both ends, making a range of one. Only the first dash splits,
    // so "1-2-3" fails on "2-3", and "5-2" fails the order test.
    bool valid = dash == std::string::npos ? ParseChannel(item, &first) && ParseChannel(item, &last)
                                           : ParseChannel(item.substr(0, dash), &first) &&
                                                 ParseChannel(item.substr(dash + 1), &last) && first <= last;
    if (!valid) {
      *error = "'" + item + "' is not a channel from 1 to 32 or a range of them like 2-5";
      return false;
    }
    // "1,3,5-7" gives 0x75. A channel named twice just sets its bit again.
    for (int c = first; c <= last; ++c) *channels |= uint32_t(1) << (c - 1);
    begin = end + 1;
  }
  return true;
}

Song* LoadSongOrSay(const std::string& path) {
  // "-" is read as any pipe is, through the same path loader and so within its limits.
  const bool standardInput = path == "-";
  const char* name = standardInput ? "standard input" : path.c_str();
  // A directory opens as a file on some systems and would only fail to read.
  struct stat status = {};
  // The order matters: errno is read right after stat fails, and st_mode only once stat has filled
  // it in.
  const char* problem = standardInput                    ? nullptr
                        : stat(path.c_str(), &status) != 0 ? strerror(errno)
                        : S_ISDIR(status.st_mode)          ? "is a directory"
                                                           : nullptr;
  if (problem) {
    fprintf(stderr, "quillmere-xm: %s: %s\n", name, problem);
    return nullptr;
  }
  const LoadResult result = LoadSongFromPath(standardInput ? "/dev/stdin" : path.c_str());
  if (!result.song) {
    fprintf(stderr, "quillmere-xm: %s: %s\n", name, result.reason);
    return nullptr;
  }
  // Notes do not refuse the song: each set bit prints its own line, and the song is still
  // returned.
  for (uint32_t n = 0; n < LoadNoteCount; ++n) {
    if (result.notes & (uint32_t(1) << n))
      fprintf(stderr, "quillmere-xm: %s: %s\n", name, LoadNoteText(uint32_t(1) << n));
  }
  return result.song;
}

bool ReadsStandardInputOnce(const std::vector<std::string>& paths) {
  int count = 0;
  for (const std::string& path : paths) count += path == "-";
  return count <= 1;
}

bool CheckChoice(const Song* song, int32_t startOrder, const ChannelChoice& channels, std::string* error) {
  // This comes first because the range message below would otherwise offer orders 0 to -1.
  if (song->songLength == 0) {
    *error = NoOrdersText;
    return false;
  }
  if (startOrder >= song->songLength) {
    *error = "--start " + std::to_string(startOrder) + ": the song's orders are 0 to " +
             std::to_string(song->songLength - 1);
    return false;
  }
  const int highest = HighestChannel(channels.muted | channels.soloed);
  if (highest > song->channelCount) {
    *error = "channel " + std::to_string(highest) + ": the song has " + std::to_string(song->channelCount) +
             " channels";
    return false;
  }
  return true;
}

// Muting wins over soloing: with 0x6 soloed and 0x2 muted, only bit 2, channel 3, stays audible.
// The complement also sets bits beyond the song's own channels.
uint32_t MutedChannels(const ChannelChoice& channels) {
  return channels.soloed != 0 ? channels.muted | ~channels.soloed : channels.muted;
}
