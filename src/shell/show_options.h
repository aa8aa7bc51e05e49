// The show's few command-line flags, read alike by both shells: --windowed and --fullscreen
// answer the start-up question in advance, --help and --version print and end. Plain code
// over the caller's characters, so the Windows show links it without a C runtime.
#pragma once

#include <cstdint>

enum ShowAction : int32_t {
  ActionRun,
  ActionPrintUsage,    // --help or -h: the usage on standard output, exit 0
  ActionPrintVersion,  // --version: the name and version on standard output, exit 0
  ActionRefuse,        // an argument not understood: the refusal on standard error, exit 2
};

enum ScreenChoice : int32_t {
  ScreenAsk = -1,  // no flag: the show asks
  ScreenWindowed = 0,
  ScreenFullscreen = 1,
};

struct ShowOptions {
  int32_t action;      // a ShowAction; the first argument that ends the reading decides it
  int32_t fullscreen;  // a ScreenChoice
  // The argument that was refused: not ended by NUL on Windows, hence the length. When
  // both --windowed and --fullscreen were given, the second of them.
  const char* refused;
  int32_t refusedLength;
  int32_t conflicting;  // the refusal is of --windowed with --fullscreen
};

// Exit statuses of the show.
constexpr int32_t ShowEndedExitCode = 0;   // the viewer ended the show, or help or version
constexpr int32_t ShowFailedExitCode = 1;  // the show could not start (after the error box)
constexpr int32_t UsageErrorExitCode = 2;  // the command line was refused

// Options with nothing read yet: run, asking the question.
ShowOptions DefaultShowOptions();
// Reads one argument of length characters; nothing once the action is decided.
void ReadShowArgument(ShowOptions& options, const char* argument, int32_t length);
// Reads a whole Windows command line as GetCommandLineA gives it: the program's name first,
// then arguments separated by spaces or tabs, where double quotes group spaces into one.
void ReadShowCommandLine(ShowOptions& options, const char* commandLine);

// A line of text built from pieces; what does not fit is cut off. Always NUL-ended.
struct TextLine {
  char text[512];
  int32_t length;
};
// The characters of a NUL-ended text before its NUL.
int32_t TextLength(const char* text);
void AppendText(TextLine& line, const char* text, int32_t length);
void AppendText(TextLine& line, const char* text);

// "quillmere: unknown option --bogus" and the hint to --help, each line ended by a newline.
TextLine DescribeRefusal(const ShowOptions& options);

// The texts of --help and --version, each ending in a newline.
extern const char ShowUsageText[];
extern const char ShowVersionText[];
