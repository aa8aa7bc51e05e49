// quillmere-xm render: the song pulled from a player block by block, the bytes an audio
// device would play, into a 44100 Hz 16-bit stereo sound file (WAV, FLAC or raw) or
// standard output.
#include "render.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands.h"
#include "common/sound_file.h"
#include "music/loader.h"
#include "music/pass.h"
#include "pass_timing.h"
#include "song_choice.h"
#include "text_forms.h"

int64_t FramesOfSeconds(double seconds, int32_t rate) { return int64_t(std::llround(seconds * rate)); }

Player* StartSongPlayer(const Song* song, int32_t startOrder, uint32_t muted, int32_t rate, PlayerRules rules) {
  if (song == nullptr || startOrder < 0 || (startOrder > 0 && startOrder >= song->songLength)) return nullptr;
  Player* player = static_cast<Player*>(calloc(1, sizeof(Player)));
  if (player == nullptr) return nullptr;
  PlayerSettings settings;
  settings.outputRate = rate;
  settings.rules = rules;
  InitPlayer(*player, settings);
  SetMutedChannels(*player, muted);
  StartPlayer(*player, song);
  if (startOrder > 0) SeekToOrder(*player, startOrder);
  return player;
}

void FreeSongPlayer(Player* player) {
  if (player == nullptr) return;
  StopPlayer(*player);
  free(player);
}

int64_t PullFrames(Player& player, int64_t frames, const std::function<bool(const PulledBlock&)>& sink) {
  const bool onePass = frames < 0;
  // A player moved on before the pull (--start-time) counts its pass from the song's start.
  const int64_t origin = player.frames;
  const int64_t total = onePass ? int64_t(PassLimitSeconds) * player.settings.outputRate - origin : frames;
  int16_t* pcm = static_cast<int16_t*>(malloc(size_t(player.blockFrames) * PlayerFrameBytes));
  if (pcm == nullptr) return -1;
  int64_t pulled = 0;
  while (pulled < total) {
    PulledBlock block = {pcm, player.blockFrames, pulled, {}};
    if (block.frames > total - pulled) block.frames = int32_t(total - pulled);
    RenderFrames(player, pcm, block.frames);
    block.position = GetPlayerPosition(player);
    // The pass's end falls within this block or at its end.
    const bool passEnded = onePass && block.position.passCount >= 1;
    const int64_t passEnd = block.position.passEndFrame - origin;
    if (passEnded && passEnd < pulled + block.frames)
      block.frames = int32_t(passEnd > pulled ? passEnd - pulled : 0);
    const bool more = sink(block);
    pulled += block.frames;
    if (passEnded || !more) break;
  }
  free(pcm);
  return pulled;
}

namespace {

// The kind of file the output name asks for; false with the reason when it asks for none.
bool OutputKind(const RenderOptions& options, SoundKind* kind, std::string* error) {
  if (options.output == "-") {
    *kind = options.raw ? SoundKind::raw : SoundKind::wav;
    return true;
  }
  const size_t dot = options.output.rfind('.');
  std::string extension = dot == std::string::npos ? "" : options.output.substr(dot);
  for (char& c : extension) c = char(tolower(static_cast<unsigned char>(c)));
  if (extension != ".wav" && extension != ".flac" && extension != ".raw") {
    *error = options.output + ": the name must end in .wav, .flac or .raw (or use -o - for standard output)";
    return false;
  }
  *kind = SoundKindOf(options.output);
  if (options.raw && *kind != SoundKind::raw) {
    *error = "--raw goes with -o - or a .raw name, not " + options.output;
    return false;
  }
  return true;
}

// Replacing the module itself with its rendering would lose it, --force or not.
bool IsInputFile(const RenderOptions& options) {
  struct stat input = {}, output = {};
  return stat(options.input.c_str(), &input) == 0 && stat(options.output.c_str(), &output) == 0 &&
         input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

// total is in frames at the tools' usual rate, block in frames at rate.
void ShowProgress(const std::string& input, const PulledBlock& block, int64_t total, int32_t rate) {
  if (block.firstFrame % (rate / 2) >= block.frames) return;
  char at[32], length[32];
  fprintf(stderr, "\r%s: %s / %s, order %d row %d   ", input.c_str(),
          FormatMinutes(block.firstFrame * DefaultOutputRate / rate, at), FormatMinutes(total, length),
          block.position.order, block.position.row);
}

}  // namespace

int RunRender(const RenderOptions& options) {
  // A closed standard output then fails the write, which ends the render quietly.
  signal(SIGPIPE, SIG_IGN);
  SoundKind kind = SoundKind::wav;
  std::string error;
  if (!OutputKind(options, &kind, &error)) {
    fprintf(stderr, "quillmere-xm: %s\n", error.c_str());
    return 2;
  }
  if (options.output == "-" && isatty(STDOUT_FILENO)) {
    fputs("quillmere-xm: standard output is a terminal; send it to a file or a program\n", stderr);
    return 2;
  }
  Song* song = LoadSongOrSay(options.input);
  if (!song) return 1;
  if (!CheckChoice(song, options.startOrder, options.channels, &error)) {
    fprintf(stderr, "quillmere-xm: %s: %s\n", options.input.c_str(), error.c_str());
    // A song with nothing to play failed the run; an order or channel it lacks was asked for.
    const bool nothingToPlay = song->songLength == 0;
    ReleaseSong(song);
    return nothingToPlay ? 1 : 2;
  }
  // A start time past the end of the one pass asked for would render nothing.
  const int64_t skipped = options.startSeconds > 0 ? FramesOfSeconds(options.startSeconds, options.rate) : 0;
  if (skipped > 0 && options.seconds < 0) {
    const PassLength pass = MeasureOnePass(song, 0, RulesNamed(options.rules, song), options.rate);
    if (skipped >= pass.frames) {
      char length[32];
      fprintf(stderr, "quillmere-xm: %s: --start-time: one pass of the song lasts %s; give --seconds to go on past it\n",
              options.input.c_str(), FormatMinutes(pass.frames, length));
      ReleaseSong(song);
      return 2;
    }
  }
  if (IsInputFile(options)) {
    fprintf(stderr, "quillmere-xm: %s: is the input file\n", options.output.c_str());
    ReleaseSong(song);
    return 2;
  }
  if (options.output != "-" && !options.force && access(options.output.c_str(), F_OK) == 0) {
    fprintf(stderr, "quillmere-xm: %s: already exists (--force replaces it)\n", options.output.c_str());
    ReleaseSong(song);
    return 2;
  }
  // The output is opened before anything is rendered, so that a path that cannot be
  // written is named at once.
  SoundWriter writer;
  if (!OpenSoundWriter(options.output, kind, options.force, &writer, &error, options.rate)) {
    fprintf(stderr, "quillmere-xm: %s\n", error.c_str());
    ReleaseSong(song);
    return 1;
  }
  // The names are Latin-1 bytes in the module; tags are UTF-8.
  TagSoundFile(&writer, ReadableText(NameOf(song->title)), ReadableText(NameOf(song->trackerName)));
  const bool progress = isatty(STDERR_FILENO);
  // A pass's length is known before it is played: for the progress line, and so that
  // where a limit stopped the measurement the rendering stops there too.
  const PlayerRules rules = RulesNamed(options.rules, song);
  int64_t frames = options.seconds < 0 ? -1 : FramesOfSeconds(options.seconds, options.rate);
  const int64_t startFrames = options.startSeconds > 0 ? FramesOfSeconds(options.startSeconds, options.rate) : 0;
  int64_t expected = frames;
  if (frames < 0) {
    const PassLength pass = MeasureOnePass(song, options.startOrder, rules, options.rate);
    expected = pass.frames - startFrames;
    if (!pass.returned) frames = pass.frames - startFrames;
  }
  bool written = true;
  int64_t rendered = -1;
  if (Player* player = StartSongPlayer(song, options.startOrder, MutedChannels(options.channels), options.rate, rules)) {
    // Skipped frames are mixed as well, so the sound from there is the whole render's.
    SkipFrames(*player, skipped);
    rendered = PullFrames(*player, frames, [&](const PulledBlock& block) {
      written = WriteSoundFrames(&writer, block.pcm, size_t(block.frames), &error);
      if (progress && written) ShowProgress(options.input, block, expected, options.rate);
      return written;
    });
    FreeSongPlayer(player);
  }
  if (progress) fputs("\n", stderr);
  ReleaseSong(song);
  bool closed = false;
  if (rendered >= 0 && written) {
    closed = CloseSoundWriter(&writer, &error);
  } else {
    DiscardSoundWriter(&writer);
  }
  if (closed) return 0;
  // A reader that has all it wanted (render -o - | head) is no failure to report.
  if (writer.readerGone) return 0;
  if (rendered < 0) {
    fprintf(stderr, "quillmere-xm: %s: out of memory for the player\n", options.input.c_str());
  } else {
    fprintf(stderr, "quillmere-xm: %s\n", error.c_str());
  }
  return 1;
}
