// quillmere-xm play FILE: the song through SDL's audio output, showing the audible order
// and row, until Ctrl-C or the end of one pass through the order list.
//
// The tool is built on the headless platform, because render and bench need its virtual
// device, and a program links one audio output. So here SDL's audio callback is what
// moves the virtual device: each callback takes the bytes SDL asks for out of the ring
// and moves the play position by exactly that much. The player sees a device that plays
// in real time, and SDL plays the very bytes that render writes.
#include <SDL.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "common/disk_file.h"
#include "music/loader.h"
#include "music/playback.h"
#include "platform/headless/virtual_audio.h"
#include "platform/sdl/ring_audio_format.h"
#include "render.h"

namespace {

volatile sig_atomic_t interrupted;

void OnInterrupt(int) { interrupted = 1; }

void SDLCALL FeedFromRing(void*, Uint8* stream, int length) {
  if (length <= 0) return;
  if (!VirtualAudioAdvance(uint32_t(length), stream)) memset(stream, 0, size_t(length));
}

SDL_AudioDeviceID OpenSdlOutput() {
  if (SDL_Init(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec wanted = RingAudioSpec(FeedFromRing);
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) SDL_Quit();
  return device;
}

// Shows the position while it plays; returns when interrupted or when the pass ends.
void FollowPosition(Song* song) {
  bool terminal = isatty(1);
  PassTracker tracker;
  uint32_t shownOrder = ~0u, shownRow = ~0u;
  while (!interrupted) {
    uint32_t order = GetSongOrder(song), row = GetSongRow(song);
    if (OrderReturns(tracker, uint8_t(order))) break;
    if (terminal && (order != shownOrder || row != shownRow)) {
      printf("\rorder %3u  row %3u ", order, row);
      fflush(stdout);
    } else if (!terminal && order != shownOrder) {
      printf("order %u\n", order);
      fflush(stdout);
    }
    shownOrder = order;
    shownRow = row;
    SDL_Delay(10);
  }
  if (terminal) puts("");
}

}  // namespace

int RunPlay(int argc, char** argv) {
  if (argc != 1 || argv[0][0] == '-') {
    fputs("usage: quillmere-xm play FILE\n", stderr);
    return 2;
  }
  const char* input = argv[0];
  InstallDiskFileCallbacks();
  Song* song = LoadSong(input);
  if (!song) {
    fprintf(stderr, "quillmere-xm: %s: %s\n", input, LastLoadError());
    return 1;
  }
  if (!PlaySong(song)) {
    fprintf(stderr, "quillmere-xm: %s: the player could not start\n", input);
    FreeSong(song);
    return 1;
  }
  SDL_AudioDeviceID device = OpenSdlOutput();
  if (device == 0) {
    fprintf(stderr, "quillmere-xm: no audio output: %s\n", SDL_GetError());
    FreeSong(song);
    return 1;
  }
  signal(SIGINT, OnInterrupt);
  signal(SIGTERM, OnInterrupt);
  SDL_PauseAudioDevice(device, 0);
  FollowPosition(song);
  // No callback reads the ring once the device is closed; only then may it be released.
  SDL_CloseAudioDevice(device);
  SDL_Quit();
  FreeSong(song);
  return 0;
}
