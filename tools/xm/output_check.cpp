// quillmere-output-check FILE SECONDS: plays FILE for SECONDS through the platform's
// own audio output, as the show does, then stops it. Built for the SDL platform with
// the tools and cross-built for waveOut in the windows tree (tests/wine); with SDL's disk
// driver, or Wine on an ALSA file device, the output's bytes land in a file, to be compared
// with quillmere-xm render.
#include <cstdio>
#include <cstdlib>

#include "common/disk_file.h"
#include "music/loader.h"
#include "music/playback.h"
#include "music/song_path.h"
#include "platform/thread.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: quillmere-output-check FILE SECONDS\n", stderr);
    return 2;
  }
  const LoadResult loaded = LoadSongFromPath(argv[1]);
  if (!loaded.song) {
    fprintf(stderr, "quillmere-output-check: %s: %s\n", argv[1], loaded.reason);
    return 1;
  }
  Song* song = loaded.song;
  // The show's playback plays only with file callbacks installed, as the show has them.
  InstallDiskFileCallbacks();
  if (!PlaySong(song)) {
    fprintf(stderr, "quillmere-output-check: no audio output\n");
    FreeSong(song);
    return 1;
  }
  SleepMilliseconds(uint32_t(atof(argv[2]) * 1000));
  FreeSong(song);
  return 0;
}
