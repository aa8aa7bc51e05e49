/* render_wav IN.xm OUT.wav [SECONDS]: renders an XM module through Quillmere's C calls to a
 * 16-bit stereo WAV file at 44100 Hz: one pass of the song, or SECONDS of it. */
#include <stdio.h>
#include <stdlib.h>

#include <quillmere/quillmere.h>

enum { Rate = 44100, BlockFrames = 1024 };

static void PutLittle(unsigned char* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = (unsigned char)(value >> (8 * i));
}

/* The 44-byte header of a PCM WAV file holding frames of 16-bit stereo. */
static void WriteWavHeader(FILE* out, uint32_t frames) {
  unsigned char header[44] = "RIFF....WAVEfmt ....................data";
  const uint32_t bytes = frames * 4;
  PutLittle(header + 4, 36 + bytes, 4);
  PutLittle(header + 16, 16, 4);        /* format chunk size */
  PutLittle(header + 20, 1, 2);         /* PCM */
  PutLittle(header + 22, 2, 2);         /* channels */
  PutLittle(header + 24, Rate, 4);
  PutLittle(header + 28, Rate * 4, 4);  /* bytes per second */
  PutLittle(header + 32, 4, 2);         /* bytes per frame */
  PutLittle(header + 34, 16, 2);        /* bits */
  PutLittle(header + 40, bytes, 4);
  fwrite(header, 1, sizeof(header), out);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: render_wav IN.xm OUT.wav [SECONDS]\n");
    return 2;
  }
  qm_load_result loaded = qm_load_path(argv[1]);
  if (loaded.module == NULL) {
    fprintf(stderr, "render_wav: %s: %s\n", argv[1], loaded.reason);
    return 1;
  }
  /* One pass unless a length is given; the pass is measured before anything is rendered. */
  int64_t frames = argc > 3 ? (int64_t)(atof(argv[3]) * Rate + 0.5) : qm_pass_frames(loaded.module, NULL, 0, 0, NULL);
  qm_player* player = qm_player_create(loaded.module, NULL);
  FILE* out = fopen(argv[2], "wb");
  if (player == NULL || out == NULL) {
    fprintf(stderr, "render_wav: cannot %s\n", player == NULL ? "make a player" : "write the output");
    return 1;
  }
  WriteWavHeader(out, (uint32_t)frames);
  static int16_t pcm[BlockFrames * 2];
  for (int64_t done = 0; done < frames;) {
    const int32_t count = frames - done < BlockFrames ? (int32_t)(frames - done) : BlockFrames;
    qm_render16(player, pcm, count);
    for (int32_t i = 0; i < count * 2; ++i) {  /* WAV samples are little-endian */
      unsigned char bytes[2] = {(unsigned char)pcm[i], (unsigned char)((uint16_t)pcm[i] >> 8)};
      fwrite(bytes, 1, 2, out);
    }
    done += count;
  }
  const int failed = fclose(out) != 0;
  qm_player_free(player);
  qm_module_free(loaded.module);
  return failed;
}
