// The GL entry points through SDL. A GLX driver such as Mesa answers an address for any name
// it is asked, so each entry also needs the GL version or extension that offers it.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>

#include "shell/gl_entry_points.h"

namespace {

// The entries from firstIndex up to the next offer's firstIndex come with this version or
// with either extension.
struct GlOffer {
  int32_t firstIndex;
  int major, minor;  // 0, 0 when only an extension offers them
  const char* extension;
  const char* otherExtension;
};

constexpr GlOffer GlOffers[] = {
    {0, 0, 0, "GL_ARB_multitexture", nullptr},
    {3, 0, 0, "GL_ARB_vertex_program", "GL_ARB_fragment_program"},
    {8, 1, 2, nullptr, nullptr},
    {9, 0, 0, "GL_ARB_vertex_buffer_object", nullptr},
    {13, 2, 0, nullptr, nullptr},
    {22, 0, 0, "GL_ARB_shader_objects", nullptr},
    {25, 1, 3, nullptr, nullptr},
    {26, 0, 0, "GL_EXT_framebuffer_object", nullptr},
};

const GlOffer& OfferFor(int32_t index) {
  const GlOffer* offer = &GlOffers[0];
  for (const GlOffer& candidate : GlOffers)
    if (candidate.firstIndex <= index) offer = &candidate;
  return *offer;
}

bool ContextHasVersion(int major, int minor) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int haveMajor = 0, haveMinor = 0;
  if (!version || sscanf(version, "%d.%d", &haveMajor, &haveMinor) != 2) return false;
  return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

bool ContextOffers(const GlOffer& offer) {
  if (offer.extension)
    return SDL_GL_ExtensionSupported(offer.extension) ||
           (offer.otherExtension && SDL_GL_ExtensionSupported(offer.otherExtension));
  return ContextHasVersion(offer.major, offer.minor);
}

void* LookUpOffered(int32_t index, const char* name) {
  void* address = SDL_GL_GetProcAddress(name);
  if (address && ContextOffers(OfferFor(index))) return address;
  return nullptr;
}

}  // namespace

int32_t ResolveGlEntryPoints() { return FillGlEntryPoints(LookUpOffered); }
