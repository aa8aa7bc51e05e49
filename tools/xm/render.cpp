// quillmere-xm render FILE -o OUT.wav [--seconds S]: the song as the device plays it,
// taken from the ring block by block, in a 44100 Hz 16-bit stereo WAV file.
#include "render.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "commands.h"
#include "common/disk_file.h"
#include "music/loader.h"
#include "music/playback.h"
#include "platform/headless/virtual_audio.h"

bool OrderReturns(PassTracker& tracker, uint8_t order) {
  bool returns = int32_t(order) != tracker.lastOrder && tracker.heard[order];
  tracker.heard[order] = true;
  tracker.lastOrder = order;
  return returns;
}

int64_t RenderThroughRing(Song* song, double seconds, const std::function<void(const PlayedBlock&)>& sink,
                          std::string* error) {
  bool onePass = seconds < 0;
  int64_t total = int64_t(std::llround((onePass ? passLimitSeconds : seconds) * OutputRate));
  if (!PlaySong(song)) {
    *error = "the player could not start (no file callbacks or no audio output)";
    return -1;
  }
  uint32_t ringBytes = VirtualAudioRingBytes();
  if (ringBytes == 0 || ringBytes % (RingBlockFrames * 4) != 0) {
    StopSong(song);
    *error = "the ring is not made of whole blocks";
    return -1;
  }
  // A pass is followed block by block, since each block's position decides where it
  // ends; a fixed length moves the device by all blocks but the one playing at a time,
  // which spares most of the waiting for the mixing thread.
  int32_t stepFrames = onePass ? RingBlockFrames : int32_t(ringBytes / 4) - RingBlockFrames;
  std::vector<int16_t> pcm(size_t(stepFrames) * 2);
  PassTracker tracker;
  int64_t played = 0;
  bool returned = false;
  while (played < total && !returned) {
    // The audible block's entry: the position at the end of the block about to be played.
    PlayedBlock block = {pcm.data(), stepFrames, played, GetSongOrder(song), GetSongRow(song)};
    returned = onePass && OrderReturns(tracker, uint8_t(block.order));
    if (block.frames > total - played) block.frames = int32_t(total - played);
    VirtualAudioAdvance(uint32_t(block.frames) * 4, pcm.data());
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

void PutLittleEndian(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

// The 44-byte header of a PCM WAV file holding frames 16-bit stereo frames.
void WavHeader(uint8_t header[44], uint32_t frames) {
  uint32_t dataBytes = frames * 4;
  memcpy(header, "RIFF\0\0\0\0WAVEfmt ", 16);
  PutLittleEndian(header + 4, 36 + dataBytes, 4);
  PutLittleEndian(header + 16, 16, 4);  // format chunk size
  PutLittleEndian(header + 20, 1, 2);   // PCM
  PutLittleEndian(header + 22, 2, 2);   // channels
  PutLittleEndian(header + 24, OutputRate, 4);
  PutLittleEndian(header + 28, OutputRate * 4, 4);
  PutLittleEndian(header + 32, 4, 2);   // bytes per frame
  PutLittleEndian(header + 34, 16, 2);  // bits per sample
  memcpy(header + 36, "data", 4);
  PutLittleEndian(header + 40, dataBytes, 4);
}

bool ParseSeconds(const char* text, double* seconds) {
  char* end = nullptr;
  double value = strtod(text, &end);
  if (end == text || *end != '\0' || !(value >= 0) || value > passLimitSeconds) return false;
  *seconds = value;
  return true;
}

const char renderUsage[] = "usage: quillmere-xm render FILE -o OUT.wav [--seconds S]\n";

}  // namespace

int RunRender(int argc, char** argv) {
  const char* input = nullptr;
  const char* output = nullptr;
  double seconds = -1;
  for (int i = 0; i < argc; ++i) {
    if (!strcmp(argv[i], "-o") && i + 1 < argc) {
      output = argv[++i];
    } else if (!strcmp(argv[i], "--seconds") && i + 1 < argc) {
      if (!ParseSeconds(argv[++i], &seconds)) {
        fprintf(stderr, "quillmere-xm: --seconds wants a number from 0 to %.0f\n", passLimitSeconds);
        return 2;
      }
    } else if (!input && argv[i][0] != '-') {
      input = argv[i];
    } else {
      fputs(renderUsage, stderr);
      return 2;
    }
  }
  if (!input || !output) {
    fputs(renderUsage, stderr);
    return 2;
  }

  InstallDiskFileCallbacks();
  Song* song = LoadSong(input);
  if (!song) {
    fprintf(stderr, "quillmere-xm: %s: %s\n", input, LastLoadError());
    return 1;
  }
  FILE* wav = fopen(output, "wb");
  if (!wav) {
    fprintf(stderr, "quillmere-xm: %s: cannot be written\n", output);
    FreeSong(song);
    return 1;
  }
  uint8_t header[44];
  WavHeader(header, 0);
  bool written = fwrite(header, 1, sizeof header, wav) == sizeof header;

  bool progress = isatty(2);
  std::string error;
  int64_t frames = RenderThroughRing(
      song, seconds,
      [&](const PlayedBlock& block) {
        written = written && fwrite(block.pcm, 4, size_t(block.frames), wav) == size_t(block.frames);
        if (progress && block.firstFrame % (OutputRate / 2) < block.frames) {
          fprintf(stderr, "\r%s: %.1f s, order %u row %u   ", input, double(block.firstFrame) / OutputRate,
                  block.order, block.row);
        }
      },
      &error);
  if (progress) fputs("\n", stderr);
  FreeSong(song);

  if (frames >= 0) {
    WavHeader(header, uint32_t(frames));
    written =
        written && fseek(wav, 0, SEEK_SET) == 0 && fwrite(header, 1, sizeof header, wav) == sizeof header;
  }
  written = fclose(wav) == 0 && written;
  if (frames < 0) {
    remove(output);
    fprintf(stderr, "quillmere-xm: %s: %s\n", input, error.c_str());
    return 1;
  }
  if (!written) {
    fprintf(stderr, "quillmere-xm: %s: writing failed\n", output);
    return 1;
  }
  return 0;
}
