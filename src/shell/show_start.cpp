// The one start-up sequence and the reasons it gives when a step fails.
#include "shell/show_start.h"

#include "shell/gl_entry_points.h"
#include "shell/scratch_arena.h"
#include "show/show.h"

namespace {

// The lookup stops at the first name the driver lacks; a complete table means the heap refused.
void DescribeGlFailure(TextLine& reason) {
  const char* name = GlEntryPointNames;
  for (int32_t index = 0; index < GlEntryPointCount; ++index) {
    if (!GlEntryPoints[index]) {
      AppendText(reason, "the GL driver does not offer ");
      AppendText(reason, name);
      return;
    }
    name += TextLength(name) + 1;
  }
  AppendText(reason, "no memory for the scratch arena");
}

}  // namespace

int32_t StartShellShow(ShellWindow& shell, ProgressCallback& progress, TextLine& reason) {
  if (!CreateShellWindow(shell)) {
    AppendText(reason, ShellWindowFailure(shell));
    return 0;
  }
  if (!InitGlExtensions()) {
    DescribeGlFailure(reason);
    ReleaseScratchArena();
    return 0;
  }
  progress.userData = &shell;
  progress.report = DrawLoadingScreen;
  if (StartShow(progress)) return 1;
  ReleaseScratchArena();
  AppendText(reason, "the song did not load");
  return 0;
}

TextLine ErrorBoxText(const char* reason) {
  TextLine text = {};
  AppendText(text, "you have error\n");
  AppendText(text, reason);
  return text;
}
