// The C calls that make players, pull their sound, steer them and measure passes.
#include <cstdlib>
#include <cstring>

#include "library/library_types.h"
#include "music/pass.h"

namespace {

// The first version of the settings record: callers of any later one send at least this.
constexpr uint32_t FirstSettingsSize = offsetof(qm_settings, output_rate) + sizeof(int32_t);

// A caller built against a newer header may send fields this library does not know; they
// are taken as asked only while they ask for nothing (all zero).
bool UnknownFieldsZero(const qm_settings* settings) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(settings);
  for (uint32_t i = sizeof(qm_settings); i < settings->struct_size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

}  // namespace

bool ReadLibrarySettings(const qm_settings* settings, PlayerSettings* out) {
  qm_settings known;
  qm_settings_init(&known);
  if (settings != nullptr) {
    if (settings->struct_size < FirstSettingsSize || !UnknownFieldsZero(settings)) return false;
    memcpy(&known, settings, settings->struct_size < sizeof(known) ? settings->struct_size : sizeof(known));
  }
  if (known.output_rate < LowestOutputRate || known.output_rate > HighestOutputRate) return false;
  out->outputRate = known.output_rate;
  return true;
}

extern "C" {

void qm_settings_init(qm_settings* settings) {
  if (settings == nullptr) return;
  memset(settings, 0, sizeof(*settings));
  settings->struct_size = sizeof(qm_settings);
  settings->output_rate = DefaultOutputRate;
}

qm_player* qm_player_create(const qm_module* module, const qm_settings* settings) {
  PlayerSettings playerSettings;
  if (module == nullptr || !ReadLibrarySettings(settings, &playerSettings)) return nullptr;
  qm_player* made = static_cast<qm_player*>(calloc(1, sizeof(qm_player)));
  if (made == nullptr) return nullptr;
  InitPlayer(made->player, playerSettings);
  made->song = module->song;
  StartPlayer(made->player, made->song);
  return made;
}

void qm_player_free(qm_player* player) {
  if (player == nullptr) return;
  StopPlayer(player->player);
  free(player);
}

void qm_player_restart(qm_player* player) {
  if (player != nullptr) StartPlayer(player->player, player->song);
}

int32_t qm_render16(qm_player* player, int16_t* out, int32_t frames) {
  if (player == nullptr) return 0;
  return RenderFrames(player->player, out, frames);
}

qm_position qm_player_position(const qm_player* player) {
  qm_position position = {};
  if (player == nullptr) return position;
  const PlayerPosition at = GetPlayerPosition(player->player);
  position.order = at.order;
  position.row = at.row;
  position.tick = at.tick;
  position.time_ms = at.timeMilliseconds;
  position.frames = at.frames;
  position.pass_count = at.passCount;
  position.pass_end_frame = at.passEndFrame;
  return position;
}

int qm_player_seek_order(qm_player* player, int32_t order) {
  return player != nullptr && SeekToOrder(player->player, order) ? 1 : 0;
}

void qm_player_mute(qm_player* player, int32_t channel, int muted) {
  if (player != nullptr) SetChannelMuted(player->player, channel, muted != 0);
}

int qm_player_muted(const qm_player* player, int32_t channel) {
  return player != nullptr && ChannelMuted(player->player, channel) ? 1 : 0;
}

void qm_player_solo(qm_player* player, int32_t channel) {
  if (player != nullptr) SoloChannel(player->player, channel);
}

void qm_player_set_mutes(qm_player* player, uint32_t muted) {
  if (player != nullptr) SetMutedChannels(player->player, muted);
}

int64_t qm_pass_frames(const qm_module* module, const qm_settings* settings, int32_t start_order,
                       int64_t limit_frames, int* returned) {
  PlayerSettings playerSettings;
  if (module == nullptr || !ReadLibrarySettings(settings, &playerSettings)) return -1;
  const Song* song = module->song;
  if (start_order < 0 || (start_order > 0 && start_order >= song->songLength)) return -1;
  if (limit_frames < 1) limit_frames = int64_t(PassLimitSeconds) * playerSettings.outputRate;
  const PassLength length = MeasurePass(song, playerSettings, start_order, limit_frames);
  if (returned != nullptr) *returned = length.returned ? 1 : 0;
  return length.frames;
}

}  // extern "C"
