// The carried song rendered by the web build's player under node, as the page plays it: the
// play position moved by hand one ring block at a time, the page's refill entry after each
// move. Writes raw 16-bit stereo and prints the render speed as a multiple of real time.
//   render_song FRAMES OUT.raw
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "music/memory_file.h"
#include "music/playback.h"
#include "music/song_file.h"
#include "platform/ring_copy.h"
#include "platform/web/page_audio.h"

namespace {

// Reads frames from the ring at the play position, wrapping at its end, then reports them played.
void PlayFromRing(int16_t* out, uint32_t frames) {
  uint32_t offset = PageAudioRingOffset();
  CopyFromRing(PageAudioRing(), PageAudioRingBytes(), offset, reinterpret_cast<uint8_t*>(out), frames * 4);
  PageAudioPlayed(frames * 4);
  RenderFinishedBlocks();
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  long long frames = argc == 3 ? strtoll(argv[1], &end, 10) : -1;
  if (argc != 3 || frames < 0 || *end != '\0') {
    fputs("usage: render_song FRAMES OUT.raw\n", stderr);
    return 2;
  }
  SetFileCallbacks(MemoryOpen, MemoryClose, MemoryRead, MemorySeek, MemoryTell);
  Song* song = LoadSong("song.xm");
  if (!song) {
    fputs("render_song: the carried song does not load\n", stderr);
    return 1;
  }
  if (!PlaySong(song) || !PageAudioRing()) {
    fputs("render_song: the player did not start on the page's audio output\n", stderr);
    return 1;
  }
  std::vector<int16_t> pcm(size_t(frames) * 2);
  double start = emscripten_get_now();
  for (long long done = 0; done < frames;) {
    uint32_t run = uint32_t(frames - done < RingBlockFrames ? frames - done : RingBlockFrames);
    PlayFromRing(pcm.data() + done * 2, run);
    done += run;
  }
  double seconds = (emscripten_get_now() - start) / 1000.0;
  FreeSong(song);

  FILE* out = fopen(argv[2], "wb");
  bool written = out && fwrite(pcm.data(), 4, size_t(frames), out) == size_t(frames);
  if (out) written = fclose(out) == 0 && written;
  if (!written) {
    fprintf(stderr, "render_song: %s: writing failed\n", argv[2]);
    return 1;
  }
  double songSeconds = double(frames) / OutputRate;
  printf("wasm render: %.1f s of song in %.3f s, %.1f x real time\n", songSeconds, seconds,
         seconds > 0 ? songSeconds / seconds : 0.0);
  return 0;
}
