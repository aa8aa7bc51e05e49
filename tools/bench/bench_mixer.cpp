// bench_mixer: the mixer's cost for a fixed set of looping voices, in nanoseconds per
// voice-frame, with and without volume ramps and for released voices that play on at no
// gain, once with each form of the inner loops this processor runs (plain is the former
// loop, one frame per pass), and the cost of the conversion to 16-bit PCM. The forms
// take turns within every round, so that a busy machine slows them alike; the best
// round of each is reported, and the widest form's time over the plain one's.
//
//   bench_mixer [--seconds S] [--voices N] [--rounds R]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/version.h"
#include "music/channels.h"
#include "music/mixer.h"
#include "music/mixer_loops.h"
#include "music/player.h"

namespace {

constexpr int TickFrames = DefaultOutputRate * 5 / (2 * 125);  // one tick at 125 beats per minute

struct Options {
  double seconds = 10.0;
  int voices = 32;
  int rounds = 15;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      options.seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--voices") == 0 && i + 1 < argc) {
      options.voices = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      options.rounds = std::atoi(argv[++i]);
    } else {
      return false;
    }
  }
  return options.seconds > 0 && options.voices > 0 && options.voices <= MixedVoiceCount && options.rounds > 0;
}

// A 20000-frame tone with a loop over its last 18000 frames, in the loaded form.
struct BenchSample {
  std::vector<int16_t> data;
  Sample sample = {};
};

void MakeSample(BenchSample& made, uint8_t loopMode) {
  const uint32_t length = 20000, loopStart = 2000;
  made.data.assign(length + SampleGuardFrames, 0);
  for (uint32_t i = 0; i < length; ++i) {
    made.data[i] = int16_t(std::lround(12000 * std::sin(0.031 * i) + 3000 * std::sin(0.17 * i)));
  }
  made.data[length] = loopMode == LoopForward ? made.data[loopStart] : made.data[length - 1];
  made.sample.data = made.data.data();
  made.sample.length = length;
  made.sample.loopStart = loopStart;
  made.sample.loopLength = length - loopStart;
  made.sample.loopMode = loopMode;
  made.sample.bits = 16;
}

// Voice v plays at a step between 0.5 and 2 with its own panning.
void SetUpVoices(Player& player, Sample& sample, int voices) {
  std::memset(player.voices, 0, sizeof player.voices);
  for (int v = 0; v < voices; ++v) {
    Voice& voice = player.voices[v];
    const double step = 0.5 + 1.5 * v / voices;
    voice.slot = v;
    voice.sample = &sample;
    voice.stepInteger = int32_t(step);
    voice.stepFraction = uint32_t((step - voice.stepInteger) * 4294967296.0);
    voice.position = 137 * v;
    voice.direction = VoiceForward;
    voice.targetLeft = 20 + 3 * v % 100;
    voice.targetRight = 120 - voice.targetLeft;
    voice.currentLeft = voice.targetLeft * 256;
    voice.currentRight = voice.targetRight * 256;
  }
}

// Every voice released and its ramp to silence over, as voices are after a note-off
// until their samples end.
void SilenceVoices(Player& player, int voices) {
  for (int v = 0; v < voices; ++v) {
    Voice& voice = player.voices[v];
    voice.targetLeft = voice.targetRight = 0;
    voice.currentLeft = voice.currentRight = 0;
  }
}

// New targets for every voice, so each starts a ramp on its next stretch.
void MoveTargets(Player& player, int voices, int round) {
  for (int v = 0; v < voices; ++v) {
    Voice& voice = player.voices[v];
    voice.targetLeft = (voice.targetLeft + 37 + round) % 128;
    voice.targetRight = 127 - voice.targetLeft;
  }
}

struct Case {
  const char* name;
  uint8_t loopMode;
  int runFrames;    // frames per MixVoices call
  bool newTargets;  // before every call
  bool silent;      // every voice at no gain
};

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// Mixes the case's audio once and returns the wall time in seconds.
double RunCase(Player& player, const Case& c, const Options& options, BenchSample& sample, std::vector<float>& mix) {
  SetUpVoices(player, sample.sample, options.voices);
  if (c.silent) SilenceVoices(player, options.voices);
  const int64_t totalFrames = int64_t(options.seconds * DefaultOutputRate);
  const auto start = std::chrono::steady_clock::now();
  int round = 0;
  for (int64_t done = 0; done < totalFrames; done += c.runFrames) {
    if (c.newTargets) MoveTargets(player, options.voices, round++);
    std::memset(mix.data(), 0, sizeof(float) * 2 * c.runFrames);
    MixVoices(player, mix.data(), c.runFrames);
  }
  return Seconds(std::chrono::steady_clock::now() - start);
}

double TimeConversion(const Options& options, const std::vector<float>& mix) {
  std::vector<int16_t> ring(2 * TickFrames);
  const int64_t totalFrames = int64_t(options.seconds * DefaultOutputRate);
  const auto start = std::chrono::steady_clock::now();
  int64_t checksum = 0;
  for (int64_t done = 0; done < totalFrames; done += TickFrames) {
    ConvertToPcm16(ring.data(), mix.data(), TickFrames);
    checksum += ring[done % (2 * TickFrames)];
  }
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  if (checksum == 1) std::printf(" ");  // keeps the conversions from being optimised away
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("bench_mixer %s\n", ToolVersion);
    return 0;
  }
  const bool help = argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
  if (help || !ParseOptions(argc, argv, options)) {
    std::fprintf(help ? stdout : stderr,
                 "usage: bench_mixer [--seconds S] [--voices N (1..%d)] [--rounds N] | --version | --help\n",
                 MixedVoiceCount);
    return help ? 0 : 2;
  }
  const Case cases[] = {
      {"forward loop, steady gains", LoopForward, TickFrames, false, false},
      {"forward loop, new gains every tick", LoopForward, TickFrames, true, false},
      {"forward loop, ramping every frame", LoopForward, 128, true, false},
      {"ping-pong loop, steady gains", LoopPingPong, TickFrames, false, false},
      {"ping-pong loop, released (no gain)", LoopPingPong, TickFrames, false, true},
  };
  std::vector<float> mix(2 * TickFrames);
  // The mixer reads its voices, ramp length and loops from a player; no song is started.
  Player* player = static_cast<Player*>(std::calloc(1, sizeof(Player)));
  if (!player) {
    std::fputs("bench_mixer: no memory for the player\n", stderr);
    return 1;
  }
  InitPlayer(*player, PlayerSettings{});
  const MixerLoops* forms[8];
  int formCount = ListMixerLoops(forms, 7);
  if (forms[formCount - 1] != &PlainMixerLoops) forms[formCount++] = &PlainMixerLoops;
  std::printf("%d voices, %.0f s of audio at %d Hz per run, best of %d rounds\n", options.voices, options.seconds,
              DefaultOutputRate, options.rounds);
  std::printf("%-38s", "ns per voice-frame");
  for (int f = 0; f < formCount; ++f) std::printf(" %9s", forms[f]->name);
  std::printf(" %13s\n", "widest/plain");
  const double voiceFrames = options.seconds * DefaultOutputRate * options.voices;
  for (const Case& c : cases) {
    BenchSample sample;
    MakeSample(sample, c.loopMode);
    std::vector<double> best(formCount, 1e30);
    for (int r = 0; r < options.rounds; ++r) {
      for (int f = 0; f < formCount; ++f) {
        UsePlayerMixerLoops(*player, forms[f]);
        const double seconds = RunCase(*player, c, options, sample, mix);
        if (seconds < best[f]) best[f] = seconds;
      }
    }
    std::printf("%-38s", c.name);
    for (int f = 0; f < formCount; ++f) std::printf(" %9.3f", best[f] * 1e9 / voiceFrames);
    std::printf(" %13.2f\n", best[0] / best[formCount - 1]);
  }
  std::free(player);
  double best = 1e30;
  for (int r = 0; r < options.rounds; ++r) {
    const double seconds = TimeConversion(options, mix);
    if (seconds < best) best = seconds;
  }
  std::printf("%-38s %9.3f  (ns per stereo frame)\n", "conversion to 16-bit PCM",
              best * 1e9 / (options.seconds * DefaultOutputRate));
  return 0;
}
