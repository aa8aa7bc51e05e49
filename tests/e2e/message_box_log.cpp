// A library preloaded into the Linux show by the error tests: every message box the show asks
// SDL for is written, title and text, to the file MESSAGE_BOX_LOG names before it is shown,
// so a test reads what the box says.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

void LogBox(const char* title, const char* message) {
  const char* path = getenv("MESSAGE_BOX_LOG");
  FILE* file = path ? fopen(path, "a") : nullptr;
  if (!file) return;
  fprintf(file, "title: %s\n%s\n--\n", title ? title : "", message ? message : "");
  fclose(file);
}

}  // namespace

extern "C" int SDL_ShowSimpleMessageBox(Uint32 flags, const char* title, const char* message, SDL_Window* window) {
  using Show = int (*)(Uint32, const char*, const char*, SDL_Window*);
  static Show real = reinterpret_cast<Show>(dlsym(RTLD_NEXT, "SDL_ShowSimpleMessageBox"));
  LogBox(title, message);
  return real(flags, title, message, window);
}
