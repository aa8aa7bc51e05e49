// quillmere-xm render: the song as the device plays it, taken from the ring block by
// block, into a 44100 Hz 16-bit stereo sound file (WAV, FLAC or raw) or standard output.
#include "render.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "commands.h"
#include "common/sound_file.h"
#include "music/loader.h"
#include "music/play_controls.h"
#include "music/playback.h"
#include "pass_timing.h"
#include "platform/headless/virtual_audio.h"
#include "song_choice.h"

bool OrderReturns(PassTracker& tracker, uint8_t order) {
  bool returns = int32_t(order) != tracker.lastOrder && tracker.heard[order];
  tracker.heard[order] = true;
  tracker.lastOrder = order;
  return returns;
}

int64_t FramesOfSeconds(double seconds) { return int64_t(std::llround(seconds * OutputRate)); }

int64_t RenderThroughRing(Song* song, int32_t startOrder, int64_t frames,
                          const std::function<void(const PlayedBlock&)>& sink, std::string* error) {
  bool onePass = frames < 0;
  int64_t total = onePass ? FramesOfSeconds(passLimitSeconds) : frames;
  if (!PlaySongFromOrder(song, startOrder)) {
    *error = "the player could not start (no file callbacks, no audio output or no such order)";
    return -1;
  }
  uint32_t ringBytes = VirtualAudioRingBytes();
  if (ringBytes == 0 || ringBytes % RingBlockBytes != 0) {
    StopSong(song);
    *error = "the ring is not made of whole blocks";
    return -1;
  }
  // A pass is followed block by block, since each block's position decides where it
  // ends; a fixed length moves the device by all blocks but the one playing at a time,
  // which spares most of the waiting for the mixing thread.
  int32_t stepFrames = onePass ? RingBlockFrames : int32_t(ringBytes / OutputFrameBytes) - RingBlockFrames;
  std::vector<int16_t> pcm(size_t(stepFrames) * 2);
  PassTracker tracker;
  int64_t played = 0;
  bool returned = false;
  while (played < total && !returned) {
    // The audible block's entry: the position at the end of the block about to be played.
    PlayedBlock block = {pcm.data(), stepFrames, played, GetSongOrder(song), GetSongRow(song)};
    returned = onePass && OrderReturns(tracker, uint8_t(block.order));
    if (block.frames > total - played) block.frames = int32_t(total - played);
    VirtualAudioAdvance(uint32_t(block.frames) * OutputFrameBytes, pcm.data());
    if (!VirtualAudioSettle()) {
      StopSong(song);
      *error = "the mixing thread stopped rendering";
      return -1;
    }
    sink(block);
    played += block.frames;
  }
  StopSong(song);
  return played;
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

void ShowProgress(const std::string& input, const PlayedBlock& block, int64_t total) {
  if (block.firstFrame % (OutputRate / 2) >= block.frames) return;
  char at[32], length[32];
  fprintf(stderr, "\r%s: %s / %s, order %u row %u   ", input.c_str(), FormatMinutes(block.firstFrame, at),
          FormatMinutes(total, length), block.order, block.row);
}

}  // namespace

int RunRender(const RenderOptions& options) {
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
  if (!ApplyChoice(song, options.startOrder, options.channels, &error)) {
    fprintf(stderr, "quillmere-xm: %s: %s\n", options.input.c_str(), error.c_str());
    FreeSong(song);
    return 1;
  }
  if (IsInputFile(options)) {
    fprintf(stderr, "quillmere-xm: %s: is the input file\n", options.output.c_str());
    FreeSong(song);
    return 1;
  }
  // The output is opened before anything is rendered, so that a path that cannot be
  // written is named at once.
  SoundWriter writer;
  if (!OpenSoundWriter(options.output, kind, options.force, &writer, &error)) {
    fprintf(stderr, "quillmere-xm: %s\n", error.c_str());
    FreeSong(song);
    return 1;
  }
  const bool progress = isatty(STDERR_FILENO);
  // A pass's length is known before it is played, for the progress line.
  const int64_t frames = options.seconds < 0 ? -1 : FramesOfSeconds(options.seconds);
  const int64_t expected = frames >= 0 ? frames : progress ? MeasurePass(song, options.startOrder).frames : 0;
  bool written = true;
  std::string renderError;
  const int64_t rendered = RenderThroughRing(
      song, options.startOrder, frames,
      [&](const PlayedBlock& block) {
        written = written && WriteSoundFrames(&writer, block.pcm, size_t(block.frames), &error);
        if (progress) ShowProgress(options.input, block, expected);
      },
      &renderError);
  if (progress) fputs("\n", stderr);
  FreeSong(song);
  std::string closing;
  const bool closed = CloseSoundWriter(&writer, &closing);
  if (written && !closed) error = closing;
  if (rendered < 0 || !written || !closed) {
    if (options.output != "-") unlink(options.output.c_str());
    if (rendered < 0) {
      fprintf(stderr, "quillmere-xm: %s: %s\n", options.input.c_str(), renderError.c_str());
    } else {
      fprintf(stderr, "quillmere-xm: %s\n", error.c_str());
    }
    return 1;
  }
  return 0;
}
