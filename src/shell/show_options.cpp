// Reading the show's flags and wording its refusals, without the C runtime's string calls.
#include "shell/show_options.h"

#ifndef QUILLMERE_VERSION
#error "QUILLMERE_VERSION must come from the build: the project's version"
#endif

// Turns command-line arguments into a ShowOptions and words the refusal when one is not
// understood. A whole Windows line is cut into arguments that pass one by one through the same
// reader a caller can use directly, so both routes obey the same rules. Options start from
// DefaultShowOptions, and the first argument that settles the action closes the reading.
// DescribeRefusal then builds its message in a fixed-size TextLine, with no allocation.
const char ShowUsageText[] =
    "usage: quillmere [--windowed | --fullscreen]   (without either it asks)\n"
    "       quillmere -h | --help | --version\n"
    "Exit status: 0 once the show is ended, 1 when it could not start, 2 for a bad command line.\n";

const char ShowVersionText[] = "quillmere " QUILLMERE_VERSION "\n";

namespace {

bool SameText(const char* argument, int32_t length, const char* flag) {
  int32_t at = 0;
  for (; at < length; ++at)
    if (flag[at] != argument[at]) return false;  // also stops at the flag's NUL
  // The flag must end here too, or a mere beginning would match: "--win" agrees for five
  // characters, but flag[5] is 'd', so it is rejected.
  return flag[at] == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The next argument of a Windows command line from *cursor, its quotes kept, and *cursor
// moved past it. False at the end of the line.
bool NextArgument(const char*& cursor, const char*& argument, int32_t& length) {
  while (IsBlank(*cursor)) ++cursor;
  if (!*cursor) return false;
  argument = cursor;
  bool quoted = false;
  // A blank inside quotes does not end the argument, so a quoted program path with spaces stays
  // one piece. An unclosed quote runs to the end of the line.
  while (*cursor && (quoted || !IsBlank(*cursor))) {
    if (*cursor == '"') quoted = !quoted;
    ++cursor;
  }
  length = int32_t(cursor - argument);
  return true;
}

void Refuse(ShowOptions& options, const char* argument, int32_t length, int32_t conflicting) {
  options.action = ActionRefuse;
  // Points into the caller's characters without copying them, so they must outlive the options
  // until DescribeRefusal has run.
  options.refused = argument;
  options.refusedLength = length;
  options.conflicting = conflicting;
}

// Repeating the same flag is accepted; only two different answers are refused.
void Choose(ShowOptions& options, int32_t choice, const char* argument, int32_t length) {
  // Both answers at once is a mistake the viewer should hear about, not a silent last-one-wins.
  if (options.fullscreen != ScreenAsk && options.fullscreen != choice) {
    Refuse(options, argument, length, 1);
    return;
  }
  options.fullscreen = choice;
}

}  // namespace

ShowOptions DefaultShowOptions() {
  ShowOptions options = {};
  options.action = ActionRun;
  // Needed after the zeroing above, since 0 means ScreenWindowed and the question would be
  // skipped.
  options.fullscreen = ScreenAsk;
  return options;
}

void ReadShowArgument(ShowOptions& options, const char* argument, int32_t length) {
  // The first decision stands: "--help --bogus" prints the usage, while "--bogus --help" is
  // refused.
  if (options.action != ActionRun) return;
  if (SameText(argument, length, "--windowed")) {
    Choose(options, ScreenWindowed, argument, length);
  } else if (SameText(argument, length, "--fullscreen")) {
    Choose(options, ScreenFullscreen, argument, length);
  } else if (SameText(argument, length, "--help") || SameText(argument, length, "-h")) {
    options.action = ActionPrintUsage;
  } else if (SameText(argument, length, "--version")) {
    options.action = ActionPrintVersion;
  } else {
    Refuse(options, argument, length, 0);
  }
}

void ReadShowCommandLine(ShowOptions& options, const char* commandLine) {
  const char* cursor = commandLine;
  const char* argument = nullptr;
  int32_t length = 0;
  if (!NextArgument(cursor, argument, length)) return;  // the program's own name
  while (NextArgument(cursor, argument, length)) ReadShowArgument(options, argument, length);
}

int32_t TextLength(const char* text) {
  int32_t length = 0;
  while (text[length]) ++length;
  return length;
}

void AppendText(TextLine& line, const char* text, int32_t length) {
  // One byte is held back for the NUL: at length 500, 11 more characters fit in the 512.
  const int32_t room = int32_t(sizeof line.text) - 1 - line.length;
  if (length > room) length = room;
  for (int32_t at = 0; at < length; ++at) line.text[line.length + at] = text[at];
  line.length += length;
  line.text[line.length] = 0;
}

void AppendText(TextLine& line, const char* text) { AppendText(line, text, TextLength(text)); }

TextLine DescribeRefusal(const ShowOptions& options) {
  TextLine line = {};
  AppendText(line, "quillmere: ");
  if (options.conflicting) {
    AppendText(line, "choose --windowed or --fullscreen, not both");
  } else {
    // The length is tested first, so an empty argument's characters are not read.
    const bool option = options.refusedLength > 0 && options.refused[0] == '-';
    AppendText(line, option ? "unknown option " : "unexpected argument ");
    AppendText(line, options.refused, options.refusedLength);
  }
  AppendText(line, "\nRun with --help for the usage.\n");
  return line;
}
