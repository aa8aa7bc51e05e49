// The subcommands of quillmere-xm, each with the options its command line gave it;
// each returns the process exit code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// --rules: "show", "tracker", or empty for the file's own (the show's rules for a file
// whose tracker field names Quillmere, the tracker's for any other).
struct InfoOptions {
  std::vector<std::string> files;
  bool json = false;
  std::string rules;
};

// Channels 1..32 as bits 0..31, from --mute and --solo.
struct ChannelChoice {
  uint32_t muted = 0;
  uint32_t soloed = 0;  // 0: no --solo
};

struct RenderOptions {
  std::vector<std::string> inputs;  // one with -o; any number with --out-dir
  std::string outDir;               // --out-dir: each output named after its input
  std::string format = "wav";       // with --out-dir: wav, flac or raw
  std::string input;
  std::string output;   // "-": standard output
  double seconds = -1;  // below 0: one pass
  int32_t startOrder = 0;
  double startSeconds = -1;  // --start-time: below 0, none
  int32_t rate = 44100;      // frames per second of the output
  ChannelChoice channels;
  bool force = false;
  bool raw = false;
  std::string rules;  // --rules
};

struct PlayOptions {
  std::vector<std::string> files;
  int32_t repeat = 0;   // passes after the first; -1 without end
  double seconds = -1;  // below 0: no limit
  int32_t startOrder = 0;
  ChannelChoice channels;
  std::string rules;  // --rules
};

struct BenchOptions {
  std::vector<std::string> files;
  double seconds = 60;
  bool ring = false;
  std::string rules;  // --rules
};

int RunInfo(const InfoOptions& options);
int RunRender(const RenderOptions& options);
// render with -o (one file) or --out-dir (each of several into the folder).
int RunRenderCommand(const RenderOptions& options);
int RunPlay(const PlayOptions& options);
int RunBench(const BenchOptions& options);
