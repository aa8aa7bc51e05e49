// quillmere-xm play FILE...: each song in turn through SDL's audio output, showing the
// time, order and row heard, with keys to pause, move between orders and files and mute
// channels when standard input is a terminal.
//
// The tool is built on the headless platform, because render and bench need its virtual
// device, and a program links one audio output. So here SDL's audio callback is what
// moves the virtual device: each callback takes the bytes SDL asks for out of the ring
// and moves the play position by exactly that much. The player sees a device that plays
// in real time, and SDL plays the very bytes that render writes.
#include <SDL.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "music/loader.h"
#include "music/play_controls.h"
#include "music/playback.h"
#include "pass_timing.h"
#include "platform/headless/virtual_audio.h"
#include "platform/sdl/ring_audio_format.h"
#include "render.h"
#include "song_choice.h"

namespace {

volatile sig_atomic_t interruptSignal;

void OnInterrupt(int signalNumber) { interruptSignal = signalNumber; }

std::atomic<uint64_t> playedBytes{0};

void SDLCALL FeedFromRing(void*, Uint8* stream, int length) {
  if (length <= 0) return;
  if (VirtualAudioAdvance(uint32_t(length), stream)) {
    playedBytes += uint64_t(length);
  } else {
    memset(stream, 0, size_t(length));
  }
}

// Standard input without line editing or echo, so single keys arrive at once; Ctrl-C
// still raises SIGINT. The settings come back on every way out.
class KeyboardInput {
 public:
  KeyboardInput() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  ~KeyboardInput() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  KeyboardInput(const KeyboardInput&) = delete;
  KeyboardInput& operator=(const KeyboardInput&) = delete;

  // The next key, or 0 when none waits; the arrows come as 'L' and 'R'.
  int NextKey() {
    if (!active_) return 0;
    unsigned char bytes[3];
    if (read(STDIN_FILENO, bytes, 1) != 1) return 0;
    if (bytes[0] != 0x1b) return bytes[0];
    if (read(STDIN_FILENO, bytes + 1, 2) != 2 || bytes[1] != '[') return 0x1b;
    return bytes[2] == 'D' ? 'L' : bytes[2] == 'C' ? 'R' : 0;
  }

 private:
  termios saved_ = {};
  bool active_ = false;
};

enum class Outcome { finished, nextFile, quit, interrupted };

struct Playing {
  const std::string* path;
  Song* song;
  int64_t passFrames;
  int64_t limitFrames;  // -1: no limit
  bool paused;
};

std::string MutedList(int32_t channels) {
  std::string list;
  for (int32_t c = 0; c < channels && c < MutableChannelCount; ++c)
    if (ChannelMuted(c)) list += (list.empty() ? "" : ",") + std::to_string(c + 1);
  return list;
}

void ShowStatus(const Playing& playing, int64_t frames, uint32_t order, uint32_t row, bool terminal) {
  char elapsed[32], total[32];
  FormatMinutes(frames, elapsed);
  if (playing.limitFrames >= 0) {
    FormatMinutes(playing.limitFrames, total);
  } else {
    FormatMinutes(playing.passFrames, total);
  }
  const std::string muted = MutedList(playing.song->channelCount);
  if (terminal) {
    printf("\r%s / %s  order %3u/%u  row %3u%s%s%s\x1b[K", elapsed, total, order, uint32_t(playing.song->songLength),
           row, playing.paused ? "  paused" : "", muted.empty() ? "" : "  muted ", muted.c_str());
  } else {
    printf("%s / %s  order %u/%u\n", elapsed, total, order, uint32_t(playing.song->songLength));
  }
  fflush(stdout);
}

// Answers one key; returns true when it ends this song.
bool HandleKey(int key, Playing& playing, SDL_AudioDeviceID device, uint32_t order, Outcome* outcome,
               PassTracker* tracker) {
  if (key == ' ') {
    playing.paused = !playing.paused;
    SDL_PauseAudioDevice(device, playing.paused ? 1 : 0);
  } else if (key == 'q' || key == 'Q') {
    *outcome = Outcome::quit;
    return true;
  } else if (key == 'n' || key == 'N') {
    *outcome = Outcome::nextFile;
    return true;
  } else if (key == 'L' || key == 'R') {
    const int32_t target = int32_t(order) + (key == 'R' ? 1 : -1);
    if (target >= 0 && target < playing.song->songLength) {
      RequestOrder(target);
      // A move chosen by hand starts the pass afresh.
      *tracker = PassTracker();
    }
  } else if (key >= '0' && key <= '9') {
    const int32_t channel = key == '0' ? 9 : key - '1';
    if (channel < playing.song->channelCount) SetChannelMuted(channel, !ChannelMuted(channel));
  }
  return false;
}

// Plays until the passes asked for are heard, the time limit is reached, or a key or a
// signal ends it.
Outcome Follow(Playing& playing, const PlayOptions& options, SDL_AudioDeviceID device, KeyboardInput& keys) {
  const bool terminal = isatty(STDOUT_FILENO);
  PassTracker tracker;
  int32_t returns = 0;
  uint32_t shownOrder = ~0u, shownRow = ~0u;
  int64_t shownTenth = -1;
  Outcome outcome = Outcome::finished;
  for (;;) {
    if (interruptSignal) return Outcome::interrupted;
    const int64_t frames = int64_t(playedBytes.load() / OutputFrameBytes);
    if (playing.limitFrames >= 0 && frames >= playing.limitFrames) break;
    const uint32_t order = GetSongOrder(playing.song), row = GetSongRow(playing.song);
    if (OrderReturns(tracker, uint8_t(order))) {
      ++returns;
      if (options.repeat >= 0 && returns > options.repeat) break;
      tracker = PassTracker();
      OrderReturns(tracker, uint8_t(order));
    }
    const int key = keys.NextKey();
    if (key && HandleKey(key, playing, device, order, &outcome, &tracker)) break;
    const int64_t tenth = frames / (OutputRate / 10);
    const bool changed = terminal ? (order != shownOrder || row != shownRow || tenth != shownTenth || key)
                                  : order != shownOrder;
    if (changed) ShowStatus(playing, frames, order, row, terminal);
    shownOrder = order;
    shownRow = row;
    shownTenth = tenth;
    SDL_Delay(10);
  }
  return outcome;
}

// SDL's reason, or that it has none to give.
std::string NoOutputReason() {
  const char* reason = SDL_GetError();
  if (reason && *reason) return reason;
  return "no audio device was found";
}

SDL_AudioDeviceID OpenSdlOutput(std::string* reason) {
  SDL_ClearError();
  SDL_AudioSpec wanted = RingAudioSpec(FeedFromRing);
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) *reason = NoOutputReason();
  return device;
}

// One file from load to stop. Returns the outcome; false in *ok when it could not play.
Outcome PlayFile(const std::string& path, size_t index, size_t count, const PlayOptions& options,
                 KeyboardInput& keys, bool* ok) {
  *ok = false;
  Song* song = LoadSongOrSay(path);
  if (!song) return Outcome::finished;
  std::string error;
  if (!ApplyChoice(song, options.startOrder, options.channels, &error)) {
    fprintf(stderr, "quillmere-xm: %s: %s\n", path.c_str(), error.c_str());
    FreeSong(song);
    return Outcome::finished;
  }
  Playing playing = {&path, song, MeasurePass(song, options.startOrder).frames,
                     options.seconds < 0 ? -1 : FramesOfSeconds(options.seconds), false};
  if (!PlaySongFromOrder(song, options.startOrder)) {
    fprintf(stderr, "quillmere-xm: %s: the player could not start\n", path.c_str());
    FreeSong(song);
    return Outcome::finished;
  }
  playedBytes = 0;
  std::string reason;
  const SDL_AudioDeviceID device = OpenSdlOutput(&reason);
  if (device == 0) {
    fprintf(stderr, "quillmere-xm: no audio output: %s\n", reason.c_str());
    StopSong(song);
    FreeSong(song);
    return Outcome::quit;
  }
  if (count > 1) printf("%s (%zu of %zu)\n", path.c_str(), index + 1, count);
  SDL_PauseAudioDevice(device, 0);
  const Outcome outcome = Follow(playing, options, device, keys);
  if (isatty(STDOUT_FILENO)) puts("");
  // No callback reads the ring once the device is closed; only then may it be released.
  SDL_CloseAudioDevice(device);
  StopSong(song);
  FreeSong(song);
  *ok = true;
  return outcome;
}

}  // namespace

int RunPlay(const PlayOptions& options) {
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    fprintf(stderr, "quillmere-xm: no audio output: %s\n", NoOutputReason().c_str());
    return 1;
  }
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  int status = 0;
  {
    KeyboardInput keys;
    for (size_t i = 0; i < options.files.size(); ++i) {
      bool ok = false;
      const Outcome outcome = PlayFile(options.files[i], i, options.files.size(), options, keys, &ok);
      if (!ok) status = 1;
      if (outcome == Outcome::quit || outcome == Outcome::interrupted) break;
    }
  }
  SDL_Quit();
  fflush(stdout);
  // The shell's convention for a program ended by a signal.
  if (interruptSignal) return 128 + interruptSignal;
  return status;
}
