// quillmere-xm render with -o for one file, or with --out-dir for several, each into the
// folder under its own name: the outputs are checked before anything renders, then each
// file renders in turn, a failed one reported while the others go on.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "commands.h"
#include "common/command_line.h"

namespace {

int Refuse(const std::string& why) {
  fprintf(stderr, "quillmere-xm: %s\nRun with --help for the usage.\n", why.c_str());
  return usageExitCode;
}

// DIR/NAME.FORMAT for the input DIR/.../NAME.xm (any extension, or none).
std::string OutputFor(const std::string& input, const RenderOptions& options) {
  const size_t slash = input.rfind('/');
  std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return options.outDir + (options.outDir.back() == '/' ? "" : "/") + name + "." + options.format;
}

}  // namespace

int RunRenderCommand(const RenderOptions& options) {
  if (!options.outDir.empty() && !options.output.empty()) return Refuse("-o and --out-dir cannot be given together");
  if (options.outDir.empty()) {
    if (options.output.empty()) return Refuse("render needs -o OUT for one file, or --out-dir DIR");
    if (options.inputs.size() != 1) return Refuse("-o names one output; give --out-dir DIR to render several files");
    RenderOptions one = options;
    one.input = options.inputs[0];
    return RunRender(one);
  }
  struct stat folder = {};
  if (stat(options.outDir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
    return Refuse("--out-dir " + options.outDir + ": no such folder");
  // Two inputs of one name would write one output twice; an output there already needs --force.
  std::map<std::string, std::string> inputOf;
  for (const std::string& input : options.inputs) {
    if (input == "-") return Refuse("- (standard input) has no name to write under --out-dir; use -o");
    const std::string output = OutputFor(input, options);
    const auto taken = inputOf.emplace(output, input);
    if (!taken.second) return Refuse(input + " and " + taken.first->second + " would both be written to " + output);
    if (!options.force && access(output.c_str(), F_OK) == 0) return Refuse(output + ": already exists (--force replaces it)");
  }
  int status = 0;
  for (const std::string& input : options.inputs) {
    RenderOptions one = options;
    one.input = input;
    one.output = OutputFor(input, options);
    const int result = RunRender(one);
    if (result != 0) status = 1;
    if (result == 0 && options.inputs.size() > 1) printf("%s -> %s\n", input.c_str(), one.output.c_str());
  }
  return status;
}
