// quillmere-xm play FILE...: each song in turn through SDL's audio output, showing the
// time, order and row played, with keys to pause, move between orders and files and mute
// channels when standard input is a terminal.
//
// SDL's audio callback pulls the frames it asks for straight from the song's player,
// about 12 ms at a time, so SDL plays the very bytes that render writes and a mute or a
// move to another order is heard at the next callback. The main thread reads the keys
// and changes the player with the device locked, which keeps the callback out meanwhile.
#include <SDL.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "music/loader.h"
#include "music/player.h"
#include "pass_timing.h"
#include "platform/sdl/ring_audio_format.h"
#include "render.h"
#include "song_choice.h"

namespace {

volatile sig_atomic_t interruptSignal;

void OnInterrupt(int signalNumber) { interruptSignal = signalNumber; }

// What the callback plays: the player, until the passes or the frames asked for are out.
struct Feed {
  Player* player;
  int32_t passes;       // passes to play; -1 without end
  int64_t limitFrames;  // -1: no limit
  std::atomic<bool> finished{false};  // all of it handed out; silence follows
};

void SDLCALL FeedFromPlayer(void* user, Uint8* stream, int length) {
  Feed& feed = *static_cast<Feed*>(user);
  Player& player = *feed.player;
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  int32_t frames = length > 0 ? length / PlayerFrameBytes : 0;
  while (frames > 0 && !feed.finished) {
    const int64_t start = player.frames;
    int32_t count = frames;
    if (feed.limitFrames >= 0 && feed.limitFrames - start < count) count = int32_t(feed.limitFrames - start);
    if (count <= 0) {
      feed.finished = true;
      break;
    }
    RenderFrames(player, out, count);
    const PlayerPosition position = GetPlayerPosition(player);
    if (feed.passes >= 0 && position.passCount >= feed.passes) {
      // Only the frames up to the end of the last pass asked for are heard.
      const int64_t keep = position.passEndFrame > start ? position.passEndFrame - start : 0;
      if (keep < count) memset(out + keep * 2, 0, size_t(count - keep) * PlayerFrameBytes);
      feed.finished = true;
    }
    if (feed.limitFrames >= 0 && position.frames >= feed.limitFrames) feed.finished = true;
    out += count * 2;
    frames -= count;
  }
  if (frames > 0) memset(out, 0, size_t(frames) * PlayerFrameBytes);
}

// The terminal without line editing or echo, so single keys arrive at once; Ctrl-C still
// raises SIGINT. The keys come from standard input when it is the terminal, or else, when
// a song is read from standard input, from the terminal itself (/dev/tty). The settings
// come back on every way out.
class KeyboardInput {
 public:
  explicit KeyboardInput(bool songFromStandardInput) {
    if (isatty(STDIN_FILENO)) {
      descriptor_ = STDIN_FILENO;
    } else if (songFromStandardInput) {
      descriptor_ = open("/dev/tty", O_RDWR | O_CLOEXEC);
      owned_ = descriptor_ >= 0;
    }
    if (descriptor_ < 0 || tcgetattr(descriptor_, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    active_ = tcsetattr(descriptor_, TCSANOW, &raw) == 0;
  }
  ~KeyboardInput() {
    if (active_) tcsetattr(descriptor_, TCSANOW, &saved_);
    if (owned_) close(descriptor_);
  }
  KeyboardInput(const KeyboardInput&) = delete;
  KeyboardInput& operator=(const KeyboardInput&) = delete;

  // The next key, or 0 when none waits; the arrows come as 'L' and 'R'.
  int NextKey() {
    if (!active_) return 0;
    unsigned char bytes[3];
    if (read(descriptor_, bytes, 1) != 1) return 0;
    if (bytes[0] != 0x1b) return bytes[0];
    if (read(descriptor_, bytes + 1, 2) != 2 || bytes[1] != '[') return 0x1b;
    return bytes[2] == 'D' ? 'L' : bytes[2] == 'C' ? 'R' : 0;
  }

 private:
  int descriptor_ = -1;
  bool owned_ = false;
  termios saved_ = {};
  bool active_ = false;
};

enum class Outcome { finished, nextFile, quit, interrupted };

struct Playing {
  const std::string* path;
  const Song* song;
  Feed* feed;
  SDL_AudioDeviceID device;
  int64_t passFrames;
  bool paused;
};

std::string MutedList(const Player& player, int32_t channels) {
  std::string list;
  for (int32_t c = 0; c < channels && c < ChannelTableSize; ++c)
    if (ChannelMuted(player, c)) list += (list.empty() ? "" : ",") + std::to_string(c + 1);
  return list;
}

void ShowStatus(const Playing& playing, const PlayerPosition& position, bool terminal) {
  char elapsed[32], total[32];
  FormatMinutes(position.frames, elapsed);
  FormatMinutes(playing.feed->limitFrames >= 0 ? playing.feed->limitFrames : playing.passFrames, total);
  const std::string muted = MutedList(*playing.feed->player, playing.song->channelCount);
  if (terminal) {
    printf("\r%s / %s  order %3d/%d  row %3d%s%s%s\x1b[K", elapsed, total, position.order,
           int32_t(playing.song->songLength), position.row, playing.paused ? "  paused" : "",
           muted.empty() ? "" : "  muted ", muted.c_str());
  } else {
    printf("%s / %s  order %d/%d\n", elapsed, total, position.order, int32_t(playing.song->songLength));
  }
  fflush(stdout);
}

// Answers one key; returns true when it ends this song.
bool HandleKey(int key, Playing& playing, const PlayerPosition& position, Outcome* outcome) {
  Player& player = *playing.feed->player;
  if (key == ' ') {
    playing.paused = !playing.paused;
    SDL_PauseAudioDevice(playing.device, playing.paused ? 1 : 0);
  } else if (key == 'q' || key == 'Q') {
    *outcome = Outcome::quit;
    return true;
  } else if (key == 'n' || key == 'N') {
    *outcome = Outcome::nextFile;
    return true;
  } else if (key == 'L' || key == 'R') {
    // Left from the first order starts it again; right from the last stays.
    int32_t target = position.order + (key == 'R' ? 1 : -1);
    if (target < 0) target = 0;
    if (target < playing.song->songLength) {
      SDL_LockAudioDevice(playing.device);
      SeekToOrder(player, target);
      SDL_UnlockAudioDevice(playing.device);
    }
  } else if (key >= '0' && key <= '9') {
    const int32_t channel = key == '0' ? 9 : key - '1';
    if (channel < playing.song->channelCount) {
      SDL_LockAudioDevice(playing.device);
      SetChannelMuted(player, channel, !ChannelMuted(player, channel));
      SDL_UnlockAudioDevice(playing.device);
    }
  }
  return false;
}

PlayerPosition LockedPosition(const Playing& playing) {
  SDL_LockAudioDevice(playing.device);
  const PlayerPosition position = GetPlayerPosition(*playing.feed->player);
  SDL_UnlockAudioDevice(playing.device);
  return position;
}

// Plays until the passes or the time asked for are out, or a key or a signal ends it.
Outcome Follow(Playing& playing, KeyboardInput& keys) {
  const bool terminal = isatty(STDOUT_FILENO);
  int32_t shownOrder = -1, shownRow = -1;
  int64_t shownTenth = -1;
  Outcome outcome = Outcome::finished;
  for (;;) {
    if (interruptSignal) return Outcome::interrupted;
    if (playing.feed->finished) break;
    const PlayerPosition position = LockedPosition(playing);
    const int key = keys.NextKey();
    if (key && HandleKey(key, playing, position, &outcome)) break;
    const int64_t tenth = position.frames / (DefaultOutputRate / 10);
    const bool changed = terminal ? (position.order != shownOrder || position.row != shownRow ||
                                     tenth != shownTenth || key)
                                  : position.order != shownOrder;
    if (changed) ShowStatus(playing, position, terminal);
    shownOrder = position.order;
    shownRow = position.row;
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

// The SDL platform's format, in callbacks of about 12 ms, so that a key is heard at once.
SDL_AudioDeviceID OpenSdlOutput(Feed* feed, std::string* reason) {
  static_assert(OutputRate == DefaultOutputRate, "SDL plays at the player's rate");
  SDL_ClearError();
  SDL_AudioSpec wanted = RingAudioSpec(FeedFromPlayer);
  wanted.userdata = feed;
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
  if (!CheckChoice(song, options.startOrder, options.channels, &error)) {
    fprintf(stderr, "quillmere-xm: %s: %s\n", path.c_str(), error.c_str());
    ReleaseSong(song);
    return Outcome::finished;
  }
  Feed feed;
  feed.player = StartSongPlayer(song, options.startOrder, MutedChannels(options.channels));
  feed.passes = options.repeat < 0 ? -1 : options.repeat + 1;
  feed.limitFrames = options.seconds < 0 ? -1 : FramesOfSeconds(options.seconds);
  if (!feed.player) {
    fprintf(stderr, "quillmere-xm: %s: out of memory for the player\n", path.c_str());
    ReleaseSong(song);
    return Outcome::finished;
  }
  std::string reason;
  const SDL_AudioDeviceID device = OpenSdlOutput(&feed, &reason);
  if (device == 0) {
    fprintf(stderr, "quillmere-xm: no audio output: %s\n", reason.c_str());
    FreeSongPlayer(feed.player);
    ReleaseSong(song);
    return Outcome::quit;
  }
  Playing playing = {&path, song, &feed, device, MeasureOnePass(song, options.startOrder).frames, false};
  if (count > 1) printf("%s (%zu of %zu)\n", path.c_str(), index + 1, count);
  SDL_PauseAudioDevice(device, 0);
  const Outcome outcome = Follow(playing, keys);
  if (isatty(STDOUT_FILENO)) puts("");
  // No callback pulls from the player once the device is closed; only then may it go.
  SDL_CloseAudioDevice(device);
  FreeSongPlayer(feed.player);
  ReleaseSong(song);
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
    bool songFromStandardInput = false;
    for (const std::string& file : options.files) songFromStandardInput = songFromStandardInput || file == "-";
    KeyboardInput keys(songFromStandardInput);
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
