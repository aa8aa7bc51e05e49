// Shared CLI11 set-up and the mapping of its outcomes onto the tools' exit statuses.
#include "common/command_line.h"

#include <cstdio>

#include "common/version.h"

void SetUpToolCommandLine(CLI::App& app, const char* description) {
  app.description(description);
  app.set_version_flag("--version", app.get_name() + " " + ToolVersion, "Print the version and exit");
}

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
