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

// An option holding a whole number from low to high, shown in --help as typeName and refused
// as "NAME: 'TEXT' is not KIND from LOW to HIGH".
CLI::Option* AddWholeNumberOption(CLI::App* app, const std::string& name, int32_t* value, int32_t low, int32_t high,
                                  const std::string& kind, const std::string& typeName, const std::string& what);
// An option holding a time as seconds or m:ss (see time_text.h), above 0 or from 0 with
// fromZero, up to limit seconds.
CLI::Option* AddTimeOption(CLI::App* app, const std::string& name, double* seconds, double limit, bool fromZero,
                           const std::string& what);
