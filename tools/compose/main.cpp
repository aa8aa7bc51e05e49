// quillmere-compose OUT.xm: writes the show's song; the same program always writes the
// same bytes. quillmere-compose --list N prints pattern N as text.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compose/arrangement.h"
#include "compose/listing.h"

namespace {

int Usage() {
  fputs("usage: quillmere-compose OUT.xm\n       quillmere-compose --list PATTERN\n", stderr);
  return 2;
}

int WriteSong(const char* path) {
  const std::vector<uint8_t> bytes = WriteXm(ComposeSong());
  FILE* out = fopen(path, "wb");
  bool written = out && fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (out && fclose(out) != 0) written = false;
  if (!written) {
    fprintf(stderr, "quillmere-compose: cannot write %s\n", path);
    return 1;
  }
  printf("%s: %zu bytes\n", path, bytes.size());
  return 0;
}

int ListSong(const char* number) {
  const XmSong song = ComposeSong();
  char* end = nullptr;
  const long pattern = strtol(number, &end, 10);
  if (*number == 0 || *end != 0 || pattern < 0 || pattern >= long(song.patterns.size())) {
    fprintf(stderr, "quillmere-compose: no pattern %s (0 to %zu)\n", number, song.patterns.size() - 1);
    return 2;
  }
  fputs(ListPattern(song, int(pattern)).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--list") != 0) return WriteSong(argv[1]);
  if (argc == 3 && strcmp(argv[1], "--list") == 0) return ListSong(argv[2]);
  return Usage();
}
