// Which rules a module was written for, and the writers whose playback differs from
// FastTracker 2's, read from the module's tracker field.
#include <cstring>

#include "music/player.h"
#include "music/tracker_rules.h"

namespace {

// Reads a decimal number at text, moving past it; -1 when no digit is there.
int32_t ReadNumber(const char*& text) {
  if (*text < '0' || *text > '9') return -1;
  int32_t value = 0;
  while (*text >= '0' && *text <= '9' && value < 100000) value = value * 10 + (*text++ - '0');
  return value;
}

}  // namespace

PlayerRules DefaultRulesFor(const Song* song) {
  if (song != nullptr && strstr(song->trackerName, "Quillmere") != nullptr) return PlayerRules::Show;
  return PlayerRules::Tracker;
}

bool WriterKeepsFineFinetune(const Song* song) {
  static constexpr char Writer[] = "OpenMPT ";
  if (song == nullptr || strncmp(song->trackerName, Writer, sizeof(Writer) - 1) != 0) return false;
  const char* text = song->trackerName + sizeof(Writer) - 1;
  int32_t parts[3] = {0, 0, 0};  // a part the field leaves out counts as 0
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t part = ReadNumber(text);
    if (part < 0) {
      if (i == 0) return false;  // no version at all: played as FastTracker 2 plays
      break;
    }
    parts[i] = part;
    if (*text != '.') break;
    ++text;
  }
  if (parts[0] != 1) return parts[0] < 1;
  if (parts[1] != 22) return parts[1] < 22;
  return parts[2] < 7;
}
