// Shared CLI11 set-up and the mapping of its outcomes onto the tools' exit statuses.
#include "common/command_line.h"

#include <cstdio>

#include "common/time_text.h"
#include "common/version.h"

// Gives the tools one way to declare and parse options on CLI11. Name the app before calling this,
// since the version text is built at once; then add options and parse. The option callbacks run
// during parsing, and a ValidationError from one ends up as a usage error with its exit status.
void SetUpToolCommandLine(CLI::App& app, const char* description) {
  app.description(description);
  app.set_version_flag("--version", app.get_name() + " " + ToolVersion, "Print the version and exit");
}

// The help and version requests are ParseErrors too, so they must be caught before the general
// case. On success exitCode is left untouched.
bool ParseToolCommandLine(CLI::App& app, int argc, char** argv, int* exitCode) {
  try {
    app.parse(argc, argv);
    return true;
  } catch (const CLI::CallForHelp& request) {
    *exitCode = app.exit(request);
  } catch (const CLI::CallForAllHelp& request) {
    *exitCode = app.exit(request);
  } catch (const CLI::CallForVersion& request) {
    *exitCode = app.exit(request);
  } catch (const CLI::ParseError& failure) {
    fprintf(stderr, "%s: %s\nRun with --help for the usage.\n", app.get_name().c_str(), failure.what());
    *exitCode = usageExitCode;
  }
  return false;
}

CLI::Option* AddWholeNumberOption(CLI::App* app, const std::string& name, int32_t* value, int32_t low, int32_t high,
                                  const std::string& kind, const std::string& typeName, const std::string& what) {
  // The callback copies its captures, the value pointer among them, so the variable must live
  // until parsing is over.
  return app
      ->add_option_function<std::string>(
          name,
          [=](const std::string& text) {
            // Signs, spaces and fractions are refused; nine digits reach at most 999999999, which
            // fits 32 bits, so stol cannot overflow.
            const bool digits = !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
            // -1 marks unreadable text and falls out of range only while low is 0 or more.
            const long number = digits ? std::stol(text) : -1;
            if (number < low || number > high)
              throw CLI::ValidationError(name + ": '" + text + "' is not " + kind + " from " + std::to_string(low) +
                                         " to " + std::to_string(high));
            *value = int32_t(number);
          },
          what)
      ->type_name(typeName);
}

CLI::Option* AddTimeOption(CLI::App* app, const std::string& name, double* seconds, double limit, bool fromZero,
                           const std::string& what) {
  return app
      ->add_option_function<std::string>(
          name,
          [=](const std::string& text) {
            std::string error;
            if (!ParseSeconds(text, limit, seconds, &error, fromZero)) throw CLI::ValidationError(name + ": " + error);
          },
          what)
      ->type_name("TIME");
}
