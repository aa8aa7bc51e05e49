// quillmere-compose OUT.xm: writes the show's song. The same program always writes
// the same bytes.
#include <cstdio>

#include "compose/arrangement.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("usage: quillmere-compose OUT.xm\n", stderr);
    return 2;
  }
  const std::vector<uint8_t> bytes = WriteXm(ComposeSong());
  FILE* out = fopen(argv[1], "wb");
  if (!out) {
    fprintf(stderr, "quillmere-compose: cannot write %s\n", argv[1]);
    return 1;
  }
  const bool written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (fclose(out) != 0 || !written) {
    fprintf(stderr, "quillmere-compose: cannot write %s\n", argv[1]);
    return 1;
  }
  printf("%s: %zu bytes\n", argv[1], bytes.size());
  return 0;
}
