// Quillmere's XM player for C++: owning wrappers over the C calls of quillmere.h, so that a
// module or a player is freed when it goes out of scope. Same threading as the C calls: a
// Module may be read from any thread, a Player belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "quillmere/quillmere.h"

namespace quillmere {

// A loaded module, or the reason it was refused. Moves, never copies; the players made on
// it must be gone before it is.
class Module {
 public:
  Module() = default;
  // Loads from bytes the caller keeps (the module copies what it needs).
  static Module FromMemory(const void* data, std::size_t size) { return Module(qm_load_memory(data, size)); }
  // Loads from a file system path.
  static Module FromPath(const std::string& path) { return Module(qm_load_path(path.c_str())); }
  // Loads through the source's callbacks, which are called during this call only.
  static Module FromSource(const qm_source& source) { return Module(qm_load_source(&source)); }

  Module(Module&& other) noexcept { *this = std::move(other); }
  Module& operator=(Module&& other) noexcept {
    std::swap(loaded_, other.loaded_);
    return *this;
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  ~Module() { qm_module_free(loaded_.module); }

  explicit operator bool() const { return loaded_.module != nullptr; }
  qm_load_error Error() const { return qm_load_error(loaded_.error); }
  const char* Reason() const { return loaded_.reason; }
  uint32_t Notes() const { return loaded_.notes; }
  const qm_module* Handle() const { return loaded_.module; }

  std::string Title() const { return qm_module_title(loaded_.module); }
  std::string Tracker() const { return qm_module_tracker(loaded_.module); }
  int32_t FormatVersion() const { return qm_module_format_version(loaded_.module); }
  int32_t Channels() const { return qm_module_channels(loaded_.module); }
  int32_t Orders() const { return qm_module_orders(loaded_.module); }
  int32_t Patterns() const { return qm_module_patterns(loaded_.module); }
  int32_t Instruments() const { return qm_module_instruments(loaded_.module); }
  std::string InstrumentName(int32_t instrument) const { return qm_instrument_name(loaded_.module, instrument); }
  int32_t InstrumentSamples(int32_t instrument) const { return qm_instrument_samples(loaded_.module, instrument); }
  // False, leaving info as it was, for a sample outside the instrument.
  bool SampleFacts(int32_t instrument, int32_t sample, qm_sample_info* info) const {
    info->struct_size = sizeof(qm_sample_info);
    return qm_sample_facts(loaded_.module, instrument, sample, info) != 0;
  }
  // One pass from row 0 of startOrder in frames at the settings' rate; -1 where refused.
  int64_t PassFrames(const qm_settings* settings = nullptr, int32_t startOrder = 0) const {
    return qm_pass_frames(loaded_.module, settings, startOrder, 0, nullptr);
  }

 private:
  explicit Module(const qm_load_result& loaded) : loaded_(loaded) {}
  qm_load_result loaded_ = {nullptr, QM_LOAD_CANNOT_OPEN, "no module loaded", 0};
};

// The default settings, to change before making a player.
inline qm_settings DefaultSettings() {
  qm_settings settings;
  qm_settings_init(&settings);
  return settings;
}

// One playing of a module. Empty (false) when the settings were refused or memory ran out.
class Player {
 public:
  Player() = default;
  explicit Player(const Module& module, const qm_settings& settings = DefaultSettings())
      : player_(qm_player_create(module.Handle(), &settings)) {}
  Player(Player&& other) noexcept : player_(std::exchange(other.player_, nullptr)) {}
  Player& operator=(Player&& other) noexcept {
    std::swap(player_, other.player_);
    return *this;
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  ~Player() { qm_player_free(player_); }

  explicit operator bool() const { return player_ != nullptr; }
  // The pull call: 2 * frames interleaved stereo values into out; returns the frames written.
  int32_t Render(int16_t* out, int32_t frames) { return qm_render16(player_, out, frames); }
  // The mix before rounding, full scale at 1.0 and unclipped; otherwise as Render.
  int32_t RenderFloat(float* out, int32_t frames) { return qm_render_float(player_, out, frames); }
  qm_position Position() const { return qm_player_position(player_); }
  bool SeekOrder(int32_t order) { return qm_player_seek_order(player_, order) != 0; }
  bool SeekMilliseconds(int64_t milliseconds) { return qm_player_seek_ms(player_, milliseconds) != 0; }
  // False, leaving state as it was, for a channel outside the module.
  bool Channel(int32_t channel, qm_channel_state* state) const {
    state->struct_size = sizeof(qm_channel_state);
    return qm_player_channel(player_, channel, state) != 0;
  }
  void Restart() { qm_player_restart(player_); }
  void Mute(int32_t channel, bool muted) { qm_player_mute(player_, channel, muted ? 1 : 0); }
  bool Muted(int32_t channel) const { return qm_player_muted(player_, channel) != 0; }
  void Solo(int32_t channel) { qm_player_solo(player_, channel); }
  void SetMutes(uint32_t muted) { qm_player_set_mutes(player_, muted); }
  qm_player* Handle() { return player_; }

 private:
  qm_player* player_ = nullptr;
};

}  // namespace quillmere
