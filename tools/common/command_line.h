// The command-line conventions every tool shares, on CLI11: --help goes to standard output
// and ends with 0, --version prints the project's version, and a usage error (an unknown
// option, a missing value, a bad number) is named on standard error and ends with 2.
#pragma once

#include <CLI/CLI.hpp>

// Exit status of a command that was used wrongly.
constexpr int usageExitCode = 2;

// A tool's parser with its one-line description and the shared --version flag.
void SetUpToolCommandLine(CLI::App& app, const char* description);

// Parses argv into app. True when the tool should go on; false when it should end now with
// *exitCode: 0 after --help or --version, usageExitCode after an error it has reported.
bool ParseToolCommandLine(CLI::App& app, int argc, char** argv, int* exitCode);
