// The show's command line as both shells read it: argv on Linux, GetCommandLineA's one string
// on Windows, and the refusal text for what it does not understand.
#include "shell/show_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One row of the table that both the argument test and the command-line test walk. The arguments
// leave out the program's name; the other fields are what the options must hold after the whole
// row was read.
struct Case {
  std::vector<std::string> arguments;
  int32_t action;
  // Compared in refusing and printing rows too, so it shows which choice was taken before the
  // reading ended: --windowed followed by --help leaves ScreenWindowed.
  int32_t fullscreen;
  const char* refusal;  // DescribeRefusal's first line, or null when nothing is refused
};

// Repeating a screen choice is accepted, while the opposite choice refuses and leaves the first
// one standing. Near misses such as --window and --windowedx are there to prove that an option
// must match in full, not by its beginning.
const Case cases[] = {
    {{}, ActionRun, ScreenAsk, nullptr},
    {{"--windowed"}, ActionRun, ScreenWindowed, nullptr},
    {{"--fullscreen"}, ActionRun, ScreenFullscreen, nullptr},
    {{"--fullscreen", "--fullscreen"}, ActionRun, ScreenFullscreen, nullptr},
    {{"--help"}, ActionPrintUsage, ScreenAsk, nullptr},
    {{"-h"}, ActionPrintUsage, ScreenAsk, nullptr},
    {{"--version"}, ActionPrintVersion, ScreenAsk, nullptr},
    {{"--windowed", "--help"}, ActionPrintUsage, ScreenWindowed, nullptr},
    // The first argument that ends the reading decides; what follows it is not looked at.
    {{"--help", "--bogus"}, ActionPrintUsage, ScreenAsk, nullptr},
    {{"--bogus", "--help"}, ActionRefuse, ScreenAsk, "quillmere: unknown option --bogus"},
    {{"--windowed", "--fullscreen"},
     ActionRefuse,
     ScreenWindowed,
     "quillmere: choose --windowed or --fullscreen, not both"},
    {{"--fullscreen", "--windowed"},
     ActionRefuse,
     ScreenFullscreen,
     "quillmere: choose --windowed or --fullscreen, not both"},
    {{"song.xm"}, ActionRefuse, ScreenAsk, "quillmere: unexpected argument song.xm"},
    {{"--window"}, ActionRefuse, ScreenAsk, "quillmere: unknown option --window"},
    {{"--windowedx"}, ActionRefuse, ScreenAsk, "quillmere: unknown option --windowedx"},
    {{"--windowed=yes"}, ActionRefuse, ScreenAsk, "quillmere: unknown option --windowed=yes"},
    {{"-"}, ActionRefuse, ScreenAsk, "quillmere: unknown option -"},
    {{""}, ActionRefuse, ScreenAsk, "quillmere: unexpected argument "},
};

// Takes the text by its stored length, not up to the NUL. Without a line break, find gives npos
// and substr returns the whole text.
std::string FirstLine(const TextLine& line) {
  const std::string text(line.text, size_t(line.length));
  return text.substr(0, text.find('\n'));
}

void ExpectCase(const Case& expected, const ShowOptions& options, const std::string& how) {
  EXPECT_EQ(options.action, expected.action) << how;
  EXPECT_EQ(options.fullscreen, expected.fullscreen) << how;
  if (expected.refusal) {
    const TextLine refusal = DescribeRefusal(options);
    EXPECT_EQ(FirstLine(refusal), expected.refusal) << how;
    // Built from the bare pointer, so this reads up to the NUL and relies on the text being ended.
    // The leading line break in the pattern proves that the hint starts on a line of its own,
    // below the reason.
    EXPECT_NE(std::string(refusal.text).find("\nRun with --help for the usage.\n"), std::string::npos) << how;
  }
}

TEST(ShowOptions, ReadsArgumentsOneByOne) {
  for (const Case& expected : cases) {
    ShowOptions options = DefaultShowOptions();
    std::string how = "arguments:";
    // Every argument is handed over, even after one that ended the reading, so ReadShowArgument
    // itself has to ignore the rest: with --help then --bogus the action must stay
    // ActionPrintUsage.
    for (const std::string& argument : expected.arguments) {
      ReadShowArgument(options, argument.c_str(), int32_t(argument.size()));
      how += " [" + argument + "]";
    }
    ExpectCase(expected, options, how);
  }
}

// The same table through a Windows command line, the program's name first, as Wine and
// Windows hand it over with a quoted path.
TEST(ShowOptions, ReadsAWindowsCommandLine) {
  for (const Case& expected : cases) {
    // The path holds a space, so the reader must honour the quotes to find where the name ends;
    // otherwise Files\quillmere.exe" would be read as an argument.
    std::string line = "\"C:\\Program Files\\quillmere.exe\"";
    bool quotable = true;
    for (const std::string& argument : expected.arguments) {
      if (argument.empty()) quotable = false;  // an empty argument has no unquoted form
      // Two spaces and a tab before each argument check that a run of mixed blanks separates once
      // and yields no empty arguments between.
      line += "  \t" + argument;
    }
    // Leaves out the row with the empty argument, which only the argument-by-argument test can
    // express.
    if (!quotable) continue;
    ShowOptions options = DefaultShowOptions();
    ReadShowCommandLine(options, line.c_str());
    ExpectCase(expected, options, "command line: " + line);
  }
}

TEST(ShowOptions, WindowsCommandLineEdges) {
  // Like Case, but with the raw line, program name included. The screen choice is compared only in
  // rows that refuse nothing.
  struct LineCase {
    const char* commandLine;
    int32_t action;
    int32_t fullscreen;
    const char* refusal;
  };
  // The name is skipped whatever it looks like, even when the line is empty. Quotes around a later
  // argument are not removed: "--windowed" in quotes is refused, with its quotes in the message,
  // and "a b" stays one argument.
  const LineCase lines[] = {
      {"", ActionRun, ScreenAsk, nullptr},
      {"quillmere.exe", ActionRun, ScreenAsk, nullptr},
      {"quillmere.exe ", ActionRun, ScreenAsk, nullptr},
      {"Z:\\show\\quillmere.exe --windowed", ActionRun, ScreenWindowed, nullptr},
      // A name with a space, unquoted, leaves its second half as an argument.
      {"Z:\\my show\\quillmere.exe --windowed", ActionRefuse, ScreenAsk,
       "quillmere: unexpected argument show\\quillmere.exe"},
      // Text glued to a closing quote belongs to the same argument, here the name.
      {"\"Z:\\my show\\quillmere.exe\"--fullscreen", ActionRun, ScreenAsk, nullptr},
      {"quillmere.exe \"--windowed\"", ActionRefuse, ScreenAsk,
       "quillmere: unexpected argument \"--windowed\""},
      {"quillmere.exe \"a b\" --help", ActionRefuse, ScreenAsk, "quillmere: unexpected argument \"a b\""},
      {"quillmere.exe --fullscreen\t", ActionRun, ScreenFullscreen, nullptr},
  };
  for (const LineCase& expected : lines) {
    ShowOptions options = DefaultShowOptions();
    ReadShowCommandLine(options, expected.commandLine);
    const std::string how = std::string("command line: ") + expected.commandLine;
    if (!expected.refusal) {
      EXPECT_EQ(options.action, expected.action) << how;
      EXPECT_EQ(options.fullscreen, expected.fullscreen) << how;
    } else {
      EXPECT_EQ(options.action, ActionRefuse) << how;
      EXPECT_EQ(FirstLine(DescribeRefusal(options)), expected.refusal) << how;
    }
  }
}

TEST(ShowOptions, TextLineCutsWhatDoesNotFit) {
  // Zeroed so that the length starts at 0 and the first append lands at the beginning.
  TextLine line = {};
  // With the two letters before it this makes 602 characters, which must be more than the buffer
  // holds for the checks below to pass.
  const std::string longText(600, 'x');
  AppendText(line, "ab");
  AppendText(line, longText.c_str());
  EXPECT_EQ(line.length, int32_t(sizeof line.text) - 1);
  EXPECT_EQ(std::strlen(line.text), sizeof line.text - 1) << "always ended by NUL";
  EXPECT_EQ(std::string(line.text, 2), "ab");
  // Appending to a full line must leave the length at its limit, one short of the buffer, so that
  // the NUL keeps its place.
  AppendText(line, "more");
  EXPECT_EQ(line.length, int32_t(sizeof line.text) - 1);
}

TEST(ShowOptions, UsageNamesEveryFlagAndVersionNamesTheShow) {
  const std::string usage = ShowUsageText;
  for (const char* flag : {"--windowed", "--fullscreen", "--help", "--version"})
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
  EXPECT_EQ(usage.back(), '\n');
  const std::string version = ShowVersionText;
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(version.rfind("quillmere ", 0), 0u) << version;
  EXPECT_EQ(version.back(), '\n');
  // Strictly longer than name, space and line break together, so at least one character stands
  // between them.
  EXPECT_GT(version.size(), std::strlen("quillmere \n")) << "a version follows the name";
}

}  // namespace
