// quillmere-xm info FILE...: what each song holds and how long one pass of it lasts,
// as a readable summary or, with --json, as one line of JSON per file.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "commands.h"
#include "music/loader.h"
#include "music/player.h"
#include "pass_timing.h"
#include "render.h"
#include "song_choice.h"
#include "text_forms.h"

namespace {

// All that the two printers need about one file, gathered by RunInfo before either runs. The path
// points into the caller's options and the song is released by RunInfo after printing, so a
// SongFacts must not be kept beyond its turn of the loop. For a song without orders, pass keeps
// its initial value.
struct SongFacts {
  const std::string* path;
  Song* song;
  PassLength pass;
  int64_t fileBytes;  // -1 for a pipe or standard input, whose size is not known beforehand
  PlayerRules rules;  // what render and play would play it by
};

// These words are the ones the --rules option takes, so the JSON value can be handed back to the
// command line.
const char* RulesName(PlayerRules rules) { return rules == PlayerRules::Tracker ? "tracker" : "show"; }

// The size of a regular file, or -1.
int64_t FileBytes(const std::string& path) {
  // The name - is tested before stat, so a file that happens to be called - is not looked up. A
  // failed stat and anything but a regular file, such as a folder, also give -1.
  struct stat status = {};
  if (path == "-" || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return int64_t(status.st_size);
}

// "1.04" for the usual 0x0104: the major number, then the minor one as two hex digits.
std::string VersionText(uint16_t version) {
  char text[16];
  // The high byte prints in decimal and the low one in hex, so 0x0110 reads 1.10. The longest
  // text, 255.ff, fits the buffer easily.
  snprintf(text, sizeof text, "%d.%02x", version >> 8, version & 0xFF);
  return text;
}

// The sample's bits as stored in the file (the loader widens 8-bit samples to 16).
int StoredBits(const Sample& sample) { return (sample.stored.type & 0x10) ? 16 : 8; }

// Any mode other than the two loops reads as none. PrintJson relies on this, since it asks for the
// name of each sample's loop; PrintSummary asks only when there is one.
const char* LoopName(const Sample& sample) {
  return sample.loopMode == LoopForward ? "forward" : sample.loopMode == LoopPingPong ? "pingpong" : "none";
}

// A line without the spaces an empty name would leave at its end.
void PrintLine(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  puts(line.c_str());
}

// The note that follows the length in the summary. A pass that returned is exact; otherwise the
// length is only a lower bound, and the note says which limit ended the measuring. The work bound
// is tested first, so the last line is left for the time limit.
std::string PassNote(const PassLength& pass) {
  if (pass.returned) return " (one pass)";
  if (pass.workLimited)
    return " or more (measuring stopped at its bound of " + std::to_string(PassLimitChannelTicks) +
           " channel ticks)";
  return " or more (no return to a row played before within 30 minutes)";
}

// Prints the readable form. Lines that end in a name from the file go through PrintLine, since the
// name may be empty; the others end in a number or a fixed word and use printf directly.
void PrintSummary(const SongFacts& facts) {
  const Song* song = facts.song;
  char length[32];
  printf("%s\n", ReadableText(*facts.path).c_str());
  PrintLine("  title        " + ReadableText(NameOf(song->title)));
  PrintLine("  tracker      " + ReadableText(NameOf(song->trackerName)));
  printf("  channels     %d\n", song->channelCount);
  printf("  orders       %d (restart at %d)\n", song->songLength, song->restartPosition);
  printf("  patterns     %d\n", song->patternCount);
  printf("  instruments  %d\n", song->instrumentCount);
  printf("  speed        %d\n", song->defaultSpeed);
  printf("  bpm          %d\n", song->defaultBpm);
  // RunInfo measures no pass for such a song, so there are no frames to format and the reason is
  // printed in place of a length.
  if (song->songLength == 0) {
    printf("  length       none: %s\n", NoOrdersText);
  } else {
    printf("  length       %s%s\n", FormatMinutes(facts.pass.frames, length), PassNote(facts.pass).c_str());
  }
  printf("  frequencies  %s\n", (song->songFlags & LinearFrequencyTable) ? "linear" : "Amiga");
  printf("  rules        %s\n", facts.rules == PlayerRules::Tracker ? "the tracker's (FastTracker 2)" : "the show's");
  printf("  format       XM %s", VersionText(song->formatVersion).c_str());
  // The size joins the format line only when it is known; the empty puts below then ends that line
  // in both cases.
  if (facts.fileBytes >= 0) printf(", %lld bytes", (long long)facts.fileBytes);
  puts("");
  for (int32_t i = 0; i < song->instrumentCount; ++i) {
    const Instrument& instrument = song->instruments[i];
    // Only the numbers and fixed words are formatted into this buffer. Names are appended
    // afterwards as strings, so their length cannot overrun it.
    char line[160];
    snprintf(line, sizeof line, "  %4d  %2d sample%s  ", i + 1, instrument.sampleCount,
             instrument.sampleCount == 1 ? " " : "s");
    PrintLine(line + ReadableText(NameOf(instrument.name)));
    // Each sample under its instrument: length in frames, stored bits, loop, name.
    for (int32_t k = 0; k < instrument.sampleCount; ++k) {
      const Sample& sample = *instrument.samples[k];
      const bool loops = sample.loopMode == LoopForward || sample.loopMode == LoopPingPong;
      char loop[64] = "no loop";
      // Start and length, not start and end: 100+400 covers frames 100 to 499.
      if (loops) snprintf(loop, sizeof loop, "%s loop %u+%u", LoopName(sample), sample.loopStart, sample.loopLength);
      snprintf(line, sizeof line, "          %2d  %8u frames  %2d-bit  %-28s  ", k + 1, sample.length,
               StoredBits(sample), loop);
      PrintLine(line + ReadableText(NameOf(sample.name)));
    }
  }
}

// Builds the whole object in one string and prints it with a single puts, which keeps each file on
// its own line. The same keys are written for each song; a size that is not known becomes null
// instead of being left out.
void PrintJson(const SongFacts& facts) {
  const Song* song = facts.song;
  char length[32];
  // Adding half the rate rounds to the nearest millisecond. At 44100 frames per second, 1000
  // frames last 22.68 ms and give 23, where plain division would give 22.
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
                     ",\"pass_returns\":" + (facts.pass.returned ? "true" : "false") +
                     ",\"pass_work_limited\":" + (facts.pass.workLimited ? "true" : "false") +
                     ",\"rules\":" + JsonString(RulesName(facts.rules)) +
                     ",\"format_version\":" + JsonString(VersionText(song->formatVersion)) +
                     ",\"file_bytes\":" + (facts.fileBytes >= 0 ? std::to_string(facts.fileBytes) : "null") +
                     ",\"instrument_list\":[";
  for (int32_t i = 0; i < song->instrumentCount; ++i) {
    const Instrument& instrument = song->instruments[i];
    // The comma goes before each entry but the first, so the list has no trailing comma and a song
    // without instruments gives an empty array.
    if (i > 0) line += ",";
    line += "{\"name\":" + JsonString(NameOf(instrument.name)) +
            ",\"samples\":" + std::to_string(instrument.sampleCount) + ",\"sample_list\":[";
    for (int32_t k = 0; k < instrument.sampleCount; ++k) {
      const Sample& sample = *instrument.samples[k];
      if (k > 0) line += ",";
      // The loop start and length are written as the sample holds them even when loop is none, so
      // a reader must look at loop first.
      line += "{\"name\":" + JsonString(NameOf(sample.name)) + ",\"frames\":" + std::to_string(sample.length) +
              ",\"bits\":" + std::to_string(StoredBits(sample)) + ",\"loop\":\"" + LoopName(sample) +
              "\",\"loop_start\":" + std::to_string(sample.loopStart) +
              ",\"loop_frames\":" + std::to_string(sample.loopLength) + "}";
    }
    // Closes this instrument's sample_list and then the instrument itself.
    line += "]}";
  }
  // Closes instrument_list, left open by the long expression above, and then the object.
  line += "]}";
  puts(line.c_str());
}

}  // namespace

// Takes the files one by one: load, choose the rules, measure, print, release. A file that fails
// to load is counted and passed over, so the rest are still reported and the exit code is 1 at the
// end.
int RunInfo(const InfoOptions& options) {
  int failures = 0;
  bool first = true;
  for (const std::string& path : options.files) {
    // The rules are only a placeholder here, because RulesNamed needs the loaded song to choose
    // them.
    SongFacts facts = {&path, LoadSongOrSay(path), {}, FileBytes(path), PlayerRules::Show};
    if (!facts.song) {
      ++failures;
      continue;
    }
    // This must come before the measuring, which plays the song by these rules.
    facts.rules = RulesNamed(options.rules, facts.song);
    // A song of no orders has no pass to measure: it would only play silence to the limit.
    if (facts.song->songLength > 0) facts.pass = MeasureOnePass(facts.song, 0, facts.rules);
    if (options.json) {
      PrintJson(facts);
    } else {
      // The blank line stands between summaries. first changes only after a song has been printed,
      // so a failed first file leaves no blank line at the top.
      if (!first) puts("");
      PrintSummary(facts);
    }
    // Output to a pipe or file is held in a buffer while stderr is not; flushing per song keeps
    // the reports in order with error messages about later files.
    fflush(stdout);
    first = false;
    ReleaseSong(facts.song);
  }
  return failures ? 1 : 0;
}
