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
#include <poll.h>
#include <sys/ioctl.h>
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
#include "text_forms.h"

namespace {

volatile sig_atomic_t interruptSignal;

void OnInterrupt(int signalNumber) { interruptSignal = signalNumber; }

// What the callback plays: the player, until the passes or the frames asked for are out.
struct Feed {
  Player* player;
  int32_t passes;       // passes to play; -1 without end
  int64_t limitFrames;  // -1: no limit
  std::atomic<bool> finished{false};  // all of it handed out; silence follows
  std::atomic<int32_t> volumePercent{100};  // 100 plays the player's very bytes
};

// Scales what the player rendered by the volume chosen with + and -, saturating.
void ApplyVolume(int16_t* samples, int32_t count, int32_t percent) {
  if (percent == 100) return;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t value = int32_t(samples[i]) * percent / 100;
    samples[i] = int16_t(value > 32767 ? 32767 : value < -32768 ? -32768 : value);
  }
}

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
    ApplyVolume(out, count * 2, feed.volumePercent);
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
  bool Active() const { return active_; }
  KeyboardInput(const KeyboardInput&) = delete;
  KeyboardInput& operator=(const KeyboardInput&) = delete;

  // The next key, or 0 when none waits; the arrows come as 'L', 'R', 'U' and 'D', and a
  // lone Escape as 0x1b. The bytes of an arrow may arrive apart (tmux, ssh): after an
  // Escape the rest is waited for a while before it counts as a key of its own.
  int NextKey() {
    if (!active_) return 0;
    unsigned char byte = 0;
    if (read(descriptor_, &byte, 1) != 1) return 0;
    if (byte != 0x1b) return byte;
    unsigned char rest[2];
    if (!ReadWithin(&rest[0], EscapeWaitMilliseconds)) return 0x1b;
    if (rest[0] != '[' && rest[0] != 'O') return 0;  // Alt with a key: not ours
    if (!ReadWithin(&rest[1], EscapeWaitMilliseconds)) return 0;
    switch (rest[1]) {
      case 'D': return 'L';
      case 'C': return 'R';
      case 'A': return 'U';
      case 'B': return 'D';
      default: return 0;
    }
  }

 private:
  static constexpr int EscapeWaitMilliseconds = 300;

  bool ReadWithin(unsigned char* byte, int milliseconds) {
    pollfd waiting = {descriptor_, POLLIN, 0};
    return poll(&waiting, 1, milliseconds) == 1 && read(descriptor_, byte, 1) == 1;
  }

  int descriptor_ = -1;
  bool owned_ = false;
  termios saved_ = {};
  bool active_ = false;
};

enum class Outcome { finished, nextFile, previousFile, quit, interrupted };

const char KeyList[] =
    "keys: space pause, q or Escape quit, left/right previous/next order, up/down 10 s on/back,\n"
    "      n/p next/previous file, 1-9 and 0 mute channels 1-10, ! unmute all, +/- volume, h or ? these keys";

constexpr int32_t SeekSeconds = 10;
constexpr int32_t VolumeSteps = 10;  // percent a step

struct Playing {
  const std::string* path;
  const Song* song;
  Feed* feed;
  SDL_AudioDeviceID device;
  int64_t passFrames;
  bool paused;
  bool alongSong;  // the player's frames are the song's time: no move to an order since the start
};

std::string MutedList(const Player& player, int32_t channels) {
  std::string list;
  for (int32_t c = 0; c < channels && c < ChannelTableSize; ++c)
    if (ChannelMuted(player, c)) list += (list.empty() ? "" : ",") + std::to_string(c + 1);
  return list;
}

// The terminal's width now (it may have been resized since the last redraw), or 80.
int TerminalColumns() {
  winsize size = {};
  return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

// The song's time at the position (after a move to an order, the time at which one pass
// reaches it), in frames for FormatMinutes.
int64_t SongTimeFrames(const PlayerPosition& position) {
  return position.timeMilliseconds * DefaultOutputRate / 1000;
}

void ShowStatus(const Playing& playing, const PlayerPosition& position, bool terminal) {
  char elapsed[32], total[32], line[256];
  FormatMinutes(SongTimeFrames(position), elapsed);
  FormatMinutes(playing.feed->limitFrames >= 0 ? playing.feed->limitFrames : playing.passFrames, total);
  const std::string muted = MutedList(*playing.feed->player, playing.song->channelCount);
  const int32_t volume = playing.feed->volumePercent;
  if (terminal) {
    snprintf(line, sizeof line, "%s / %s  order %3d/%d  row %3d%s%s%s", elapsed, total, position.order,
             int32_t(playing.song->songLength), position.row, playing.paused ? "  paused" : "",
             muted.empty() ? "" : "  muted ", muted.c_str());
    std::string status = line;
    if (volume != 100) status += "  volume " + std::to_string(volume) + "%";
    // One line, redrawn in place: never as wide as the terminal, which would wrap it.
    const size_t columns = size_t(TerminalColumns());
    if (status.size() >= columns) status.resize(columns > 1 ? columns - 1 : 0);
    printf("\r%s\x1b[K", status.c_str());
  } else {
    printf("%s / %s  order %d/%d\n", elapsed, total, position.order, int32_t(playing.song->songLength));
  }
  fflush(stdout);
}

// Moves to the song time target (frames from the start of the song), as render --seconds
// would reach it: on along the song, or from its start again when going back or after a
// move to an order. The mutes stay.
void SeekToFrame(Playing& playing, int64_t target) {
  Player& player = *playing.feed->player;
  SDL_LockAudioDevice(playing.device);
  if (target < 0) target = 0;
  if (!playing.alongSong || target < player.frames) {
    const uint32_t muted = player.mutedChannels;
    StartPlayer(player, playing.song);
    SetMutedChannels(player, muted);
  }
  SkipFrames(player, target - player.frames);
  playing.alongSong = true;
  SDL_UnlockAudioDevice(playing.device);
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
  } else if (key == 0x1b) {
    *outcome = Outcome::quit;
    return true;
  } else if (key == 'n' || key == 'N') {
    *outcome = Outcome::nextFile;
    return true;
  } else if (key == 'p' || key == 'P') {
    *outcome = Outcome::previousFile;
    return true;
  } else if (key == 'h' || key == 'H' || key == '?') {
    printf("\r\x1b[K%s\n", KeyList);
  } else if (key == 'U' || key == 'D') {
    const int64_t now = playing.alongSong ? position.frames : SongTimeFrames(position);
    SeekToFrame(playing, now + (key == 'U' ? 1 : -1) * int64_t(SeekSeconds) * DefaultOutputRate);
  } else if (key == '+' || key == '=' || key == '-') {
    const int32_t volume = playing.feed->volumePercent + (key == '-' ? -VolumeSteps : VolumeSteps);
    playing.feed->volumePercent = volume < 0 ? 0 : volume > 200 ? 200 : volume;
  } else if (key == '!') {
    SDL_LockAudioDevice(playing.device);
    SetMutedChannels(player, 0);
    SDL_UnlockAudioDevice(playing.device);
  } else if (key == 'L' || key == 'R') {
    // Left from the first order starts it again; right from the last stays.
    int32_t target = position.order + (key == 'R' ? 1 : -1);
    if (target < 0) target = 0;
    if (target < playing.song->songLength) {
      SDL_LockAudioDevice(playing.device);
      SeekToOrder(player, target);
      SDL_UnlockAudioDevice(playing.device);
      playing.alongSong = false;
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
  const PlayerRules rules = RulesNamed(options.rules, song);
  feed.player = StartSongPlayer(song, options.startOrder, MutedChannels(options.channels), DefaultOutputRate, rules);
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
  Playing playing = {&path, song, &feed, device, MeasureOnePass(song, options.startOrder, rules).frames, false,
                     options.startOrder == 0};
  if (count > 1) printf("%s (%zu of %zu)\n", path.c_str(), index + 1, count);
  const std::string title = ReadableText(NameOf(song->title)), tracker = ReadableText(NameOf(song->trackerName));
  printf("%s%s%s, %d channels%s\n", title.empty() ? "(no title)" : title.c_str(), tracker.empty() ? "" : " - ",
         tracker.c_str(), song->channelCount, keys.Active() ? "  (h for the keys)" : "");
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
    for (size_t i = 0; i < options.files.size();) {
      bool ok = false;
      const Outcome outcome = PlayFile(options.files[i], i, options.files.size(), options, keys, &ok);
      if (!ok) status = 1;
      if (outcome == Outcome::quit || outcome == Outcome::interrupted) break;
      // p from the first file plays it again.
      if (outcome == Outcome::previousFile) {
        if (i > 0) --i;
      } else {
        ++i;
      }
    }
  }
  SDL_Quit();
  fflush(stdout);
  // The shell's convention for a program ended by a signal.
  if (interruptSignal) return 128 + interruptSignal;
  return status;
}
