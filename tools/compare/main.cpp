// quillmere-compare: the peer players as black boxes beside quillmere-xm.
//   render PEER FILE OUT [--seconds S] [--force]   PEER is openmpt or xmp; default 60 s
//   metrics A B                                    envelope correlation and spectrum similarity
//   bench PEER FILE... [--seconds S]               CPU seconds of rendering each file
// Sound files are WAV, FLAC or raw by their names.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "common/command_line.h"
#include "common/cpu_time.h"
#include "common/sound_file.h"
#include "compare.h"
#include "music/pass.h"

namespace {

using Renderer = bool (*)(const std::vector<uint8_t>&, double, Pcm*, std::string*);

// The names must match the list AddPeer accepts, because the lookups use at(), which throws for a
// name that is not here.
const std::map<std::string, Renderer> peers = {{"openmpt", RenderWithOpenmpt}, {"xmp", RenderWithXmp}};

// The result points into the path's own characters, so it is valid only as long as that string
// lives and stays unchanged.
const char* BaseName(const std::string& path) {
  const char* slash = strrchr(path.c_str(), '/');
  return slash ? slash + 1 : path.c_str();
}

// One set shared by the three subcommands, of which a run has exactly one: render fills input and
// output, while metrics and bench fill files.
struct Options {
  std::string peer;
  std::vector<std::string> files;
  std::string input;
  std::string output;
  double seconds = 60;
  bool force = false;
};

// Reads, renders and writes in turn and stops at the first failure. An output that already exists
// gives the usage exit code, later failures give 1.
int Render(const Options& options) {
  std::vector<uint8_t> module;
  std::string error;
  Pcm pcm;
  // Found before the render, as in quillmere-xm: what was asked cannot be done as asked.
  if (options.output != "-" && !options.force && access(options.output.c_str(), F_OK) == 0) {
    fprintf(stderr, "quillmere-compare: %s: already exists (--force replaces it)\n", options.output.c_str());
    return usageExitCode;
  }
  if (!ReadWholeFile(options.input, &module, &error)) {
    fprintf(stderr, "quillmere-compare: %s\n", error.c_str());
    return 1;
  }
  if (!peers.at(options.peer)(module, options.seconds, &pcm, &error)) {
    // The input's name is added here because a peer gets only the bytes and cannot name the file;
    // the messages of ReadWholeFile already begin with the path.
    fprintf(stderr, "quillmere-compare: %s: %s\n", options.input.c_str(), error.c_str());
    return 1;
  }
  if (!WriteSoundFile(options.output, SoundKindOf(options.output), options.force, pcm.samples, &error)) {
    fprintf(stderr, "quillmere-compare: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// Relies on the command line having demanded exactly two files. The second is not read when the
// first fails, so one message is printed.
int Metrics(const Options& options) {
  Pcm a, b;
  std::string error;
  if (!ReadSoundFile(options.files[0], SoundKindOf(options.files[0]), &a.samples, &error) ||
      !ReadSoundFile(options.files[1], SoundKindOf(options.files[1]), &b.samples, &error)) {
    fprintf(stderr, "quillmere-compare: %s\n", error.c_str());
    return 1;
  }
  const Similarity similarity = CompareRenderings(a, b);
  printf("envelope %.4f spectrum %.4f\n", similarity.envelopeCorrelation, similarity.spectrumSimilarity);
  return 0;
}

// A file that fails is reported and counted but does not stop the others; the exit code becomes 1
// at the end if there was any.
int Bench(const Options& options) {
  printf("%-40s %9s %9s %11s\n", "file", "audio s", "cpu s", "x realtime");
  double totalCpu = 0, totalAudio = 0;
  int failures = 0;
  for (const std::string& file : options.files) {
    std::vector<uint8_t> module;
    std::string error;
    // Taken before the file is read, so loading counts towards the CPU time as well as rendering.
    const double before = MeasureCpuSeconds();
    if (!ReadWholeFile(file, &module, &error)) {
      fprintf(stderr, "quillmere-compare: %s\n", error.c_str());
      ++failures;
      continue;
    }
    // No Pcm is handed over, since only the time matters here.
    if (!peers.at(options.peer)(module, options.seconds, nullptr, &error)) {
      fprintf(stderr, "quillmere-compare: %s: %s\n", file.c_str(), error.c_str());
      ++failures;
      continue;
    }
    const double cpu = MeasureCpuSeconds() - before;
    // 60 seconds rendered in 0.5 CPU seconds show as 120.0. A time too short for the clock to
    // register shows 0.0 instead of dividing by zero.
    printf("%-40s %9.2f %9.3f %11.1f\n", BaseName(file), options.seconds, cpu, cpu > 0 ? options.seconds / cpu : 0.0);
    totalCpu += cpu;
    // Reached only by files that rendered, so failed ones add to neither total.
    totalAudio += options.seconds;
  }
  // The last figure divides the totals and is no average of the rows: 60 seconds of audio in 1 and
  // in 3 CPU seconds give 120 / 4 = 30, though the rows say 60 and 20.
  printf("%-40s %9.2f %9.3f %11.1f\n", ("total " + options.peer).c_str(), totalAudio, totalCpu,
         totalCpu > 0 ? totalAudio / totalCpu : 0.0);
  return failures ? 1 : 0;
}

// Positional arguments are filled in the order they were added, so this must be called before a
// subcommand adds FILE. The check refuses other names during parsing, before peers is searched.
void AddPeer(CLI::App* command, Options* options) {
  command->add_option("PEER", options->peer, "openmpt or xmp")
      ->required()
      ->check(CLI::IsMember({"openmpt", "xmp"}));
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app;
  app.name("quillmere-compare");
  SetUpToolCommandLine(app, "The peer players (libopenmpt, libxmp) at 44100 Hz with linear interpolation.");
  app.require_subcommand(1);
  // The options below keep references to these fields and fill them during parsing, so the object
  // must live until then. A field whose option is not given keeps its default.
  Options options;

  CLI::App* render = app.add_subcommand("render", "Render the first seconds of a module with a peer");
  AddPeer(render, &options);
  render->add_option("FILE", options.input, "XM module")->required();
  render->add_option("OUT", options.output, "OUT.wav, OUT.flac or OUT.raw by its name")->required();
  // The lower bound keeps zero and negative lengths away from the renderers.
  render->add_option("--seconds", options.seconds, "Length in seconds (default 60), up to 1800")
      ->check(CLI::Range(1e-3, double(PassLimitSeconds)));
  render->add_flag("--force", options.force, "Replace an existing output file");

  CLI::App* metrics = app.add_subcommand("metrics", "How alike two renderings sound");
  metrics->add_option("A B", options.files, "Two sound files")->required()->expected(2);

  CLI::App* bench = app.add_subcommand("bench", "CPU seconds of rendering each module with a peer");
  AddPeer(bench, &options);
  // Bound to a vector, so it takes one or more modules.
  bench->add_option("FILE", options.files, "XM modules")->required();
  bench->add_option("--seconds", options.seconds, "Length per module in seconds (default 60), up to 1800")
      ->check(CLI::Range(1e-3, double(PassLimitSeconds)));

  int exitCode = 0;
  if (!ParseToolCommandLine(app, argc, argv, &exitCode)) return exitCode;
  if (render->parsed()) return Render(options);
  if (metrics->parsed()) return Metrics(options);
  // Exactly one subcommand is required, so when neither of the others was parsed it can only be
  // bench.
  return Bench(options);
}
