// quillmere-xm info FILE: the song's counts and start values as one line of JSON.
#include <cstdio>

#include "commands.h"
#include "common/disk_file.h"
#include "music/loader.h"

int RunInfo(int argc, char** argv) {
  if (argc != 1) {
    fputs("usage: quillmere-xm info FILE\n", stderr);
    return 2;
  }
  InstallDiskFileCallbacks();
  Song* song = LoadSong(argv[0]);
  if (!song) {
    fprintf(stderr, "quillmere-xm: %s: %s\n", argv[0], LastLoadError());
    return 1;
  }
  printf(
      "{\"channels\":%d,\"orders\":%d,\"patterns\":%d,\"instruments\":%d,\"speed\":%d,\"bpm\":%d,"
      "\"restart\":%d,\"linear\":%s}\n",
      song->channelCount, song->songLength, song->patternCount, song->instrumentCount, song->defaultSpeed,
      song->defaultBpm, song->restartPosition, (song->songFlags & LinearFrequencyTable) ? "true" : "false");
  FreeSong(song);
  return 0;
}
