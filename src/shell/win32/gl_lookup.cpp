// The GL entry points through wgl, which answers null for a name the driver does not offer.
#include <windows.h>

#include "shell/gl_entry_points.h"

namespace {
void* LookUpWgl(int32_t, const char* name) { return reinterpret_cast<void*>(wglGetProcAddress(name)); }
}  // namespace

int32_t ResolveGlEntryPoints() { return FillGlEntryPoints(LookUpWgl); }
