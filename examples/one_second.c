/* one_second IN.xm > OUT.raw: the README's example, the first second of a module as raw 16-bit stereo. */
#include <stdio.h>
#include <quillmere/quillmere.h>
int main(int argc, char** argv) {
  qm_load_result loaded = qm_load_path(argc > 1 ? argv[1] : NULL);
  if (!loaded.module) return fprintf(stderr, "%s\n", loaded.reason), 1;
  qm_player* player = qm_player_create(loaded.module, NULL);  /* NULL: 44100 Hz */
  static int16_t pcm[44100 * 2];
  fwrite(pcm, 4, qm_render16(player, pcm, 44100), stdout);    /* one second, raw */
  qm_player_free(player), qm_module_free(loaded.module);
}
