// Checks that the end-to-end scripts run on what the real programs showed and played:
//   e2e_check loading SHOT.ppm PROGRESS     the loading screen at that progress
//   e2e_check picture SHOT.ppm             what the window shows: 0 a scene, 1 black, 3 loading screen
//   e2e_check framed SHOT.ppm [loading]    any size: a scene (or the loading screen) in the centred
//                                          16:9 picture, black bars
//   e2e_check opening SHOT.ppm             the opening scene's dark red
//   e2e_check frames SHOT.ppm SHOT.ppm...   the running show: not black, moving
//   e2e_check audio CAPTURE.raw REFERENCE.wav SECONDS   the captured sound against a render of the song
//   e2e_check embeds PROGRAM.exe SONG.xm    the song carried inside the Windows executable
// Each prints what it measured and exits 0 when the check holds, 1 when it does not, 2 on bad input
// (audio: 3 while the capture is silent or too short).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "e2e/audio_checks.h"
#include "e2e/file_checks.h"
#include "e2e/image_checks.h"

int main(int argc, char** argv) {
  if (argc >= 4 && strcmp(argv[1], "loading") == 0) return CheckLoadingScreen(argv[2], atoi(argv[3]));
  if (argc >= 3 && strcmp(argv[1], "picture") == 0) return ClassifyPicture(argv[2]);
  if (argc >= 3 && strcmp(argv[1], "framed") == 0)
    return CheckFramedPicture(argv[2], argc >= 4 && strcmp(argv[3], "loading") == 0);
  if (argc >= 3 && strcmp(argv[1], "opening") == 0) return CheckOpeningScene(argv[2]);
  if (argc >= 3 && strcmp(argv[1], "frames") == 0) return CheckShowFrames(argc - 2, argv + 2);
  if (argc >= 5 && strcmp(argv[1], "audio") == 0) return CheckAudio(argv[2], argv[3], atof(argv[4]));
  if (argc >= 4 && strcmp(argv[1], "embeds") == 0) return CheckEmbeddedSong(argv[2], argv[3]);
  fprintf(stderr,
          "usage: e2e_check loading SHOT PROGRESS | frames SHOT... | audio CAPTURE REFERENCE SECONDS"
          " | picture SHOT | framed SHOT [loading] | opening SHOT | embeds EXE SONG\n");
  return 2;
}
