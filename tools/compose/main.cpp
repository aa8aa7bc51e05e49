// quillmere-compose OUT.xm: writes the show's song; the same program always writes the
// same bytes. quillmere-compose --list N prints pattern N as text.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/command_line.h"
#include "compose/arrangement.h"
#include "compose/listing.h"

namespace {

int WriteSong(const std::string& path) {
  const std::vector<uint8_t> bytes = WriteXm(ComposeSong());
  errno = 0;
  FILE* out = fopen(path.c_str(), "wb");
  bool written = out && fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (out && fclose(out) != 0) written = false;
  if (!written) {
    fprintf(stderr, "quillmere-compose: %s: %s\n", path.c_str(), errno ? strerror(errno) : "cannot be written");
    return 1;
  }
  printf("%s: %zu bytes\n", path.c_str(), bytes.size());
  return 0;
}

// A song written under another kind's name (out.wav) would be taken for that kind by
// every program that opens it; a name that is only ".xm" is a hidden file, not a song.
bool NamesAnXm(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() <= 3) return false;
  std::string extension = name.substr(name.size() - 3);
  for (char& c : extension) c = char(tolower(static_cast<unsigned char>(c)));
  return extension == ".xm";
}

int ListSong(int pattern) {
  const XmSong song = ComposeSong();
  if (pattern < 0 || pattern >= int(song.patterns.size())) {
    fprintf(stderr, "quillmere-compose: no pattern %d (0 to %zu)\n", pattern, song.patterns.size() - 1);
    return usageExitCode;
  }
  fputs(ListPattern(song, pattern).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"", "quillmere-compose"};
  SetUpToolCommandLine(app, "Writes the show's song from code, samples and all; the same bytes on every run.");
  std::string output;
  int pattern = -1;
  CLI::Option* outputOption = app.add_option("OUT.xm", output, "Where to write the song (replaced if it exists)");
  CLI::Option* listOption = app.add_option("--list", pattern, "Print pattern PATTERN as text instead")
                                ->type_name("PATTERN");
  outputOption->excludes(listOption);
  int exitCode = 0;
  if (!ParseToolCommandLine(app, argc, argv, &exitCode)) return exitCode;
  if (!outputOption->count() && !listOption->count()) {
    fputs("quillmere-compose: OUT.xm or --list PATTERN is needed\nRun with --help for the usage.\n", stderr);
    return usageExitCode;
  }
  if (listOption->count()) return ListSong(pattern);
  if (!NamesAnXm(output)) {
    fprintf(stderr, "quillmere-compose: %s: the name must end in .xm\n", output.c_str());
    return usageExitCode;
  }
  return WriteSong(output);
}
