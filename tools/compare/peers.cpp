// The peer players, used only through their public interfaces: each renders a module
// at 44100 Hz, 16-bit stereo, with linear interpolation, looping it without end.
#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <cmath>
#include <cstddef>

#include "compare.h"

namespace {

constexpr size_t ChunkFrames = 4096;

// Renders chunks until frames are there; when pcm is null the frames are thrown away.
template <typename RenderChunk>
bool RenderFrames(double seconds, Pcm* pcm, RenderChunk renderChunk) {
  const size_t total = size_t(std::llround(seconds * DefaultOutputRate));
  std::vector<int16_t> chunk(ChunkFrames * 2);
  for (size_t done = 0; done < total;) {
    const size_t want = total - done < ChunkFrames ? total - done : ChunkFrames;
    const size_t got = renderChunk(chunk.data(), want);
    if (got == 0) return false;
    if (pcm) pcm->samples.insert(pcm->samples.end(), chunk.begin(), chunk.begin() + ptrdiff_t(got * 2));
    done += got;
  }
  return true;
}

}  // namespace

bool RenderWithOpenmpt(const std::vector<uint8_t>& module, double seconds, Pcm* pcm, std::string* error) {
  int code = 0;
  const char* message = nullptr;
  openmpt_module* player = openmpt_module_create_from_memory2(module.data(), module.size(), nullptr, nullptr,
                                                              nullptr, nullptr, &code, &message, nullptr);
  if (!player) {
    *error = std::string("libopenmpt cannot load it: ") + (message ? message : "unknown error");
    openmpt_free_string(message);
    return false;
  }
  openmpt_free_string(message);
  openmpt_module_set_repeat_count(player, -1);
  openmpt_module_set_render_param(player, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
  // Its 16-bit output is dithered with random noise unless told not to: that noise would
  // differ on every run and fill the quiet bins of the spectrum.
  openmpt_module_ctl_set_integer(player, "dither", 0);
  const bool rendered = RenderFrames(seconds, pcm, [&](int16_t* out, size_t frames) {
    return openmpt_module_read_interleaved_stereo(player, DefaultOutputRate, frames, out);
  });
  openmpt_module_destroy(player);
  if (!rendered) *error = "libopenmpt stopped rendering";
  return rendered;
}

bool RenderWithXmp(const std::vector<uint8_t>& module, double seconds, Pcm* pcm, std::string* error) {
  xmp_context player = xmp_create_context();
  if (xmp_load_module_from_memory(player, module.data(), long(module.size())) != 0) {
    xmp_free_context(player);
    *error = "libxmp cannot load it";
    return false;
  }
  bool rendered = xmp_start_player(player, DefaultOutputRate, 0) == 0;
  if (rendered) {
    xmp_set_player(player, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    rendered = RenderFrames(seconds, pcm, [&](int16_t* out, size_t frames) -> size_t {
      return xmp_play_buffer(player, out, int(frames * 4), 0) == 0 ? frames : 0;
    });
    xmp_end_player(player);
  }
  xmp_release_module(player);
  xmp_free_context(player);
  if (!rendered) *error = "libxmp stopped rendering";
  return rendered;
}
