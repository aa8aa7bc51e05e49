// play_sdl IN.xm [SECONDS]: plays an XM module through SDL's audio callback with
// Quillmere's C++ wrapper: one pass of the song, or SECONDS of it, then ends by itself.
#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <quillmere/quillmere.hpp>

namespace {

struct Playing {
  quillmere::Player player;
  int64_t frames;                 // to play; silence after them
  std::atomic<int64_t> handedOut{0};
  std::atomic<int> callsAfterEnd{0};
};

// SDL's audio thread: the pull call never blocks or allocates, so it runs right here.
void FillAudio(void* user, Uint8* stream, int bytes) {
  Playing& playing = *static_cast<Playing*>(user);
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  const int64_t wanted = bytes / 4;
  const int64_t done = playing.handedOut.load();
  const int64_t left = playing.frames - done;
  const int64_t played = left < wanted ? left : wanted;
  if (played > 0) playing.player.Render(out, int32_t(played));
  SDL_memset(out + played * 2, 0, size_t(wanted - played) * 4);
  if (left <= 0) playing.callsAfterEnd.fetch_add(1);
  playing.handedOut.store(done + played);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: play_sdl IN.xm [SECONDS]\n");
    return 2;
  }
  const quillmere::Module module = quillmere::Module::FromPath(argv[1]);
  if (!module) {
    fprintf(stderr, "play_sdl: %s: %s\n", argv[1], module.Reason());
    return 1;
  }
  Playing playing;
  playing.player = quillmere::Player(module);
  playing.frames = argc > 2 ? int64_t(atof(argv[2]) * 44100 + 0.5) : module.PassFrames();
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    fprintf(stderr, "play_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_AudioSpec wanted = {};
  wanted.freq = 44100;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = FillAudio;
  wanted.userdata = &playing;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) {
    fprintf(stderr, "play_sdl: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_PauseAudioDevice(device, 0);
  // A call after the end means the device has taken the last frames of the song.
  while (playing.callsAfterEnd.load() < 2) SDL_Delay(10);
  SDL_CloseAudioDevice(device);
  SDL_Quit();
  return 0;
}
