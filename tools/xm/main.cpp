// quillmere-xm: the player in a user's hands. The command line is read here, once, into
// each subcommand's options; the subcommands load files by their paths.
#include <cstdio>
#include <string>

#include "commands.h"
#include "common/command_line.h"
#include "music/pass.h"
#include "render.h"
#include "song_choice.h"

namespace {

// Lengths as seconds or m:ss, above 0 (a length of nothing is no render) and within the
// cap every tool shares.
void AddSeconds(CLI::App* command, double* seconds, const char* what) {
  // Shared by render, play and bench. Each passes a field that already holds its default, so a
  // command line without the option leaves -1 (no length given) for render and play, and 60 for
  // bench.
  AddTimeOption(command, "--seconds", seconds, double(PassLimitSeconds), false, what);
}

// The song is not loaded yet, so only the range 0 to 255 is checked here; an order beyond the end
// of a shorter song gets past this point.
void AddStart(CLI::App* command, int32_t* order) {
  AddWholeNumberOption(command, "--start", order, 0, 255, "an order number", "ORDER",
                       "Begin at row 0 of this order (0 is the first)");
}

// --mute and --solo take lists such as 1,3,5-7 of channels counted from 1.
void AddChannelLists(CLI::App* command, ChannelChoice* channels) {
  // Makes the callback for one option. It captures the name and the pointer by value because it
  // runs during parsing, after this function has returned; the ChannelChoice behind the pointer
  // must still exist then.
  const auto list = [](const char* name, uint32_t* bits) {
    return [name, bits](const std::string& text) {
      std::string error;
      // CLI11 reports a ValidationError as a usage error, so a bad list stops the run before any
      // song is loaded. The option's name is put in front because --mute and --solo share this
      // code.
      if (!ParseChannelList(text, bits, &error)) throw CLI::ValidationError(std::string(name) + ": " + error);
    };
  };
  command->add_option_function<std::string>("--mute", list("--mute", &channels->muted), "Silence these channels (1,3,5-7)")
      ->type_name("LIST");
  command->add_option_function<std::string>("--solo", list("--solo", &channels->soloed), "Silence all other channels")
      ->type_name("LIST");
}

}  // namespace

// Declares the four commands and binds their options to local structs, then looks over the raw
// arguments for mistakes that deserve a clearer message than the parser's. Only after that does it
// parse, check the options that exclude each other, and hand one struct to its command.
int main(int argc, char** argv) {
  CLI::App app;
  app.name("quillmere-xm");
  SetUpToolCommandLine(app, "Show, render, play and time XM modules with Quillmere's player.");
  // Exactly one command must be parsed. The last return of main depends on this.
  app.require_subcommand(1);

  // The parser keeps references to these fields and fills them during the parse, so each options
  // struct has to stay in scope until then.
  InfoOptions info;
  CLI::App* infoCommand = app.add_subcommand("info", "Summary of each song: names, counts, the length of one pass");
  infoCommand->add_option("FILE", info.files, "XM modules; - for standard input")->required();
  infoCommand->add_flag("--json", info.json, "One line of JSON per file instead of the summary");
  // Only the two words pass the check, so an empty string in rules always means that the option
  // was not given.
  infoCommand->add_option("--rules", info.rules, "Play by the show's rules or the tracker's (FastTracker 2); default: by the file's tracker")
      ->check(CLI::IsMember({"show", "tracker"}));

  RenderOptions render;
  CLI::App* renderCommand =
      app.add_subcommand("render", "Write 16-bit stereo sound, 44100 Hz unless --rate: one pass unless --seconds is given");
  // Takes any number of files, as --out-dir needs; the limit of one with -o is not set at this
  // point.
  renderCommand->add_option("FILE", render.inputs, "XM modules (one with -o); - for standard input")->required();
  renderCommand->add_option("-o,--output", render.output,
                            "OUT.wav, OUT.flac or OUT.raw by its name; - for standard output (not with --out-dir)");
  renderCommand->add_option("--out-dir", render.outDir, "Write each FILE into DIR, named after it, as --format")
      ->type_name("DIR");
  renderCommand
      ->add_option_function<std::string>(
          "--format",
          [&render](const std::string& text) {
            // The comparison is exact, so WAV in capitals is refused. The message quotes what was
            // typed.
            if (text != "wav" && text != "flac" && text != "raw")
              throw CLI::ValidationError("--format: '" + text + "' is not wav, flac or raw");
            render.format = text;
          },
          "With --out-dir: wav (default), flac or raw")
      ->type_name("KIND");
  AddSeconds(renderCommand, &render.seconds, "Length to render instead of one pass: seconds or m:ss, up to 30:00");
  AddStart(renderCommand, &render.startOrder);
  // Unlike --seconds this passes true, so 0, the very beginning, is a valid time. The field's
  // default of -1 still tells that no start time was given.
  AddTimeOption(renderCommand, "--start-time", &render.startSeconds, double(PassLimitSeconds), true,
                "Begin this far into the song (seconds or m:ss), as the whole song's render holds it");
  AddWholeNumberOption(renderCommand, "--rate", &render.rate, LowestOutputRate, HighestOutputRate, "a rate in Hz",
                       "HZ", "Frames per second of the output (default 44100)");
  AddChannelLists(renderCommand, &render.channels);
  renderCommand->add_flag("--force", render.force, "Replace an existing output file");
  renderCommand->add_flag("--raw", render.raw, "With -o -: headerless 16-bit little-endian instead of WAV");
  renderCommand->add_option("--rules", render.rules, "Play by the show's rules or the tracker's (FastTracker 2); default: by the file's tracker")
      ->check(CLI::IsMember({"show", "tracker"}));

  PlayOptions play;
  CLI::App* playCommand = app.add_subcommand(
      "play", "Play songs in turn through the audio output. Keys: space pause, q or Escape quit, left/right "
              "order, up/down 10 s, n/p next/previous file, 1-9 and 0 mute channels 1-10, ! unmute all, "
              "+/- volume, h or ? the keys");
  playCommand->add_option("FILE", play.files, "XM modules; - for standard input (keys then come from the terminal)")->required();
  // The range starts at 0, so -1, the mark for playing without end, cannot be typed here and comes
  // only from --loop.
  AddWholeNumberOption(playCommand, "--repeat", &play.repeat, 0, 1000000, "a number of passes", "N",
                       "Passes to play after the first (not with --loop)");
  // Kept outside PlayOptions because RunPlay knows only the repeat count; the flag is turned into
  // that count after the parse.
  bool loop = false;
  playCommand->add_flag("--loop", loop, "Play each song without end (not with --repeat)");
  AddSeconds(playCommand, &play.seconds, "Stop each song after this long: seconds or m:ss, up to 30:00");
  AddStart(playCommand, &play.startOrder);
  AddChannelLists(playCommand, &play.channels);
  playCommand->add_option("--rules", play.rules, "Play by the show's rules or the tracker's (FastTracker 2); default: by the file's tracker")
      ->check(CLI::IsMember({"show", "tracker"}));

  BenchOptions bench;
  CLI::App* benchCommand =
      app.add_subcommand("bench", "Render without writing; print CPU seconds and the real-time multiple");
  benchCommand->add_option("FILE", bench.files, "XM modules; - for standard input")->required();
  AddSeconds(benchCommand, &bench.seconds, "Audio seconds per file (default 60): seconds or m:ss, up to 30:00");
  benchCommand->add_option("--rules", bench.rules, "Play by the show's rules or the tracker's (FastTracker 2); default: by the file's tracker")
      ->check(CLI::IsMember({"show", "tracker"}));
  benchCommand->add_flag("--ring", bench.ring, "Through the show's ring and mixing thread on the virtual device");

  // CLI11 would only say that a command is missing, or that the options before it were
  // not expected.
  const auto isCommand = [&](const char* word) {
    // With a filter, get_subcommands searches the declared commands and not the parsed ones, so
    // this works before the parse.
    return !app.get_subcommands([&](CLI::App* sub) { return sub->get_name() == word; }).empty();
  };
  bool commandGiven = false;
  // A command word counts wherever it stands, so in "--json info a.xm" the command is found
  // although an option comes before it.
  for (int i = 1; i < argc; ++i) commandGiven = commandGiven || isCommand(argv[i]);
  const std::string first = argc > 1 ? argv[1] : "";
  // Catches an empty command line and one that has options but no command, such as "--json a.xm".
  // Help and version are let through to the parser. A first word without a dash, as in "a.xm",
  // goes on to the next check, which names it.
  if (!commandGiven && first != "-h" && first != "--help" && first != "--version" &&
      (argc == 1 || first[0] == '-')) {
    fputs("quillmere-xm: give a command: info, render, play or bench\nRun with --help for the usage.\n", stderr);
    return usageExitCode;
  }
  // A command line without arguments has already returned above, so argv[1] can be read here.
  if (argv[1][0] != '-' && !isCommand(argv[1])) {
    fprintf(stderr, "quillmere-xm: unknown command '%s' (info, render, play or bench)\nRun with --help for the usage.\n",
            argv[1]);
    return usageExitCode;
  }
  // A leading option other than help or version reaches this point only if a command word follows
  // it, or the first check would have returned. The loop therefore finds one: "--json info a.xm"
  // is answered with "quillmere-xm info ... --json".
  if (first[0] == '-' && first != "-h" && first != "--help" && first != "--version") {
    for (int i = 2; i < argc; ++i) {
      if (!isCommand(argv[i])) continue;
      fprintf(stderr, "quillmere-xm: %s goes after the command: quillmere-xm %s ... %s\nRun with --help for the usage.\n",
              argv[1], argv[i], argv[1]);
      return usageExitCode;
    }
  }
  int exitCode = 0;
  // False means that the run ends here, with the exit code the parser has stored.
  if (!ParseToolCommandLine(app, argc, argv, &exitCode)) return exitCode;
  // The options are counted instead of compared by value, since "--repeat 0" leaves the same 0 as
  // no option at all. These checks have to follow the parse, which does the counting.
  if (loop && playCommand->count("--repeat") > 0) {
    fputs("quillmere-xm: --loop and --repeat cannot be given together\nRun with --help for the usage.\n", stderr);
    return usageExitCode;
  }
  // Done after the conflict check, so it never overwrites a count the user gave.
  if (loop) play.repeat = -1;
  // Counted for the same reason: "--start 0" cannot be told from the default by its value.
  if (renderCommand->count("--start") > 0 && renderCommand->count("--start-time") > 0) {
    fputs("quillmere-xm: --start and --start-time cannot be given together\nRun with --help for the usage.\n", stderr);
    return usageExitCode;
  }
  // Standard input is used up by the first read, so a second - would find nothing left. Only the
  // list of the command that was parsed holds files; the others are empty here.
  if (!ReadsStandardInputOnce(info.files) || !ReadsStandardInputOnce(play.files) ||
      !ReadsStandardInputOnce(bench.files)) {
    fputs("quillmere-xm: - (standard input) can be given once\nRun with --help for the usage.\n", stderr);
    return usageExitCode;
  }
  if (infoCommand->parsed()) return RunInfo(info);
  if (renderCommand->parsed()) return RunRenderCommand(render);
  if (playCommand->parsed()) return RunPlay(play);
  // With exactly one command required and the other three ruled out, bench is the one that was
  // given.
  return RunBench(bench);
}
