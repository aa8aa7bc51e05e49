// quillmere-xm: the player in a user's hands. Loads files through the ordinary-file callbacks.
#include <cstdio>
#include <cstring>

#include "commands.h"

static const char usage[] =
    "usage: quillmere-xm COMMAND FILE [options]\n"
    "  info FILE                          one line of JSON describing the song\n"
    "  render FILE -o OUT.wav [--seconds S]  44100 Hz 16-bit stereo WAV (default: one pass)\n"
    "  play FILE                          play through the audio output (Ctrl-C stops)\n"
    "  bench FILE... [--seconds S]        render without writing; CPU seconds and real-time multiple\n";

int main(int argc, char** argv) {
  if (argc < 2 || !strcmp(argv[1], "--help") || !strcmp(argv[1], "-h") || !strcmp(argv[1], "help")) {
    fputs(usage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  const char* command = argv[1];
  if (!strcmp(command, "info")) return RunInfo(argc - 2, argv + 2);
  if (!strcmp(command, "render")) return RunRender(argc - 2, argv + 2);
  if (!strcmp(command, "play")) return RunPlay(argc - 2, argv + 2);
  if (!strcmp(command, "bench")) return RunBench(argc - 2, argv + 2);
  fprintf(stderr, "quillmere-xm: unknown command '%s'\n%s", command, usage);
  return 2;
}
