/* A C program with functions of its own named as the player's: it renders seconds of a
 * module through the library to standard output as raw 16-bit stereo, and fails unless its
 * own LoadSong and MixVoices are the ones it calls. */
#include <stdio.h>
#include <stdlib.h>

#include <quillmere/quillmere.h>

int LoadSong(const char* name) { return name[0] == 'x' ? 7 : 0; }
int MixVoices(int voices) { return voices * 2; }

int main(int argc, char** argv) {
  if (argc < 3 || LoadSong("x") != 7 || MixVoices(21) != 42) return 2;
  qm_load_result loaded = qm_load_path(argv[1]);
  qm_player* player = qm_player_create(loaded.module, NULL);
  if (player == NULL) return 1;
  int16_t pcm[1000 * 2];
  for (long frames = (long)(atof(argv[2]) * 44100); frames > 0; frames -= 1000) {
    const int32_t count = frames < 1000 ? (int32_t)frames : 1000;
    qm_render16(player, pcm, count);
    fwrite(pcm, sizeof(int16_t) * 2, (size_t)count, stdout);
  }
  qm_player_free(player);
  return qm_module_free(loaded.module) ? 0 : 1;
}
