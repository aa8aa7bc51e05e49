// Checks that the end-to-end scripts run on what the real programs showed and played:
//   e2e_check loading SHOT.ppm PROGRESS     the loading screen at that progress
//   e2e_check frames SHOT.ppm SHOT.ppm...   the running show: not black, moving, dark red at start
//   e2e_check audio CAPTURE.raw REFERENCE.wav SECONDS   the captured sound against a render of the song
// Each prints what it measured and exits 0 when the check holds, 1 when it does not, 2 on bad input.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "e2e/audio_checks.h"
#include "e2e/image_checks.h"

int main(int argc, char** argv) {
  if (argc >= 4 && strcmp(argv[1], "loading") == 0) return CheckLoadingScreen(argv[2], atoi(argv[3]));
  if (argc >= 3 && strcmp(argv[1], "frames") == 0) return CheckShowFrames(argc - 2, argv + 2);
  if (argc >= 5 && strcmp(argv[1], "audio") == 0) return CheckAudio(argv[2], argv[3], atof(argv[4]));
  fprintf(stderr,
          "usage: e2e_check loading SHOT PROGRESS | frames SHOT... | audio CAPTURE REFERENCE SECONDS\n");
  return 2;
}
