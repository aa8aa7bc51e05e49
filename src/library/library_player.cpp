// The C calls that make players, pull their sound, steer them and measure passes.
#include <cstdlib>
#include <cstring>

#include "library/library_types.h"
#include "music/mixer.h"
#include "music/pass.h"

namespace {

// The first version of the settings record (up to stereo_separation): callers of any later
// one send at least this.
constexpr uint32_t FirstSettingsSize = offsetof(qm_settings, stereo_separation) + sizeof(int32_t);
// Measured up to muted by name, not with sizeof, so that fields added after it would not raise the
// least size asked of older callers.
constexpr uint32_t FirstChannelStateSize = offsetof(qm_channel_state, muted) + sizeof(int32_t);
constexpr int64_t LongestSeekMilliseconds = int64_t(PassLimitSeconds) * 1000;

// A caller built against a newer header may send fields this library does not know; they
// are taken as asked only while they ask for nothing (all zero).
bool UnknownFieldsZero(const qm_settings* settings) {
  // Reads the caller's memory up to its own struct_size, which must therefore be true. With a
  // 20-byte record here and a struct_size of 24, bytes 20 to 23 are checked; at 20 or less the
  // loop does nothing.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(settings);
  for (uint32_t i = sizeof(qm_settings); i < settings->struct_size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// Takes the picture that StartsSinceBefore compares with, so it has to run before the frames of a
// pull are rendered.
void NoteVoicesBefore(qm_player& player) {
  for (int32_t c = 0; c < ChannelTableSize; ++c) {
    const Voice* voice = player.player.channels[c].voice;
    player.voicesBefore[c] = voice;
    player.startsBefore[c] = voice ? voice->noteStarts : 0;
  }
}

// Bit c of the result is for channel c. The voice pointer alone would miss a note started again on
// the voice the channel already had, so the count of starts is compared as well.
uint32_t StartsSinceBefore(const qm_player& player) {
  uint32_t started = 0;
  for (int32_t c = 0; c < ChannelTableSize; ++c) {
    const Voice* voice = player.player.channels[c].voice;
    if (voice != player.voicesBefore[c] || (voice && voice->noteStarts != player.startsBefore[c]))
      started |= uint32_t(1) << c;
  }
  return started;
}

// Mixes through the player's own float buffer in chunks of at most ShapedChunkFrames, so a pull of
// any length needs no allocation. A frame is two values, so after 1000 frames the next chunk goes
// to out + 2000.
int32_t PullShaped16(qm_player& player, int16_t* out, int32_t frames) {
  for (int32_t done = 0; done < frames;) {
    const int32_t count = frames - done < ShapedChunkFrames ? frames - done : ShapedChunkFrames;
    RenderMixFrames(player.player, player.shaped, count);
    ShapeMix(player.shaped, count, player.gain, player.stereoSeparation);
    ConvertToPcm16(out + size_t(done) * 2, player.shaped, count);
    done += count;
  }
  return frames;
}

}  // namespace

// Used both for making a player and for measuring a pass, so the two follow the same rules for the
// same settings. The song is needed only when the module decides.
PlayerSettings PlayerSettingsFor(const LibrarySettings& settings, const Song* song) {
  PlayerSettings player = settings.player;
  if (settings.rules == QM_RULES_SHOW) player.rules = PlayerRules::Show;
  if (settings.rules == QM_RULES_TRACKER) player.rules = PlayerRules::Tracker;
  if (settings.rules == QM_RULES_BY_MODULE) player.rules = DefaultRulesFor(song);
  return player;
}

// Lays the caller's record over the defaults, then checks the outcome. out is written only once
// every check has passed, so a refusal leaves it as it was.
bool ReadLibrarySettings(const qm_settings* settings, LibrarySettings* out) {
  qm_settings known;
  qm_settings_init(&known);
  if (settings != nullptr) {
    if (settings->struct_size < FirstSettingsSize || !UnknownFieldsZero(settings)) return false;
    // Copies the smaller of the two sizes: a 16-byte record ends before rules, which keeps its
    // default, and of a 24-byte one the first 20 bytes are taken.
    memcpy(&known, settings, settings->struct_size < sizeof(known) ? settings->struct_size : sizeof(known));
  }
  if (known.output_rate < LowestOutputRate || known.output_rate > HighestOutputRate) return false;
  if (!(known.gain >= 0.0f && known.gain <= MaxMixGain)) return false;  // NaN too
  if (known.stereo_separation < 0 || known.stereo_separation > MaxStereoSeparation) return false;
  if (known.rules < QM_RULES_BY_MODULE || known.rules > QM_RULES_TRACKER) return false;
  out->rules = known.rules;
  out->player.outputRate = known.output_rate;
  out->gain = known.gain;
  out->stereoSeparation = known.stereo_separation;
  return true;
}

extern "C" {

void qm_settings_init(qm_settings* settings) {
  if (settings == nullptr) return;
  // Clearing the record also sets rules, since QM_RULES_BY_MODULE is 0; a new field whose default
  // isn't 0 needs a line of its own below.
  memset(settings, 0, sizeof(*settings));
  settings->struct_size = sizeof(qm_settings);
  settings->output_rate = PlayerSettings{}.outputRate;
  settings->gain = 1.0f;
  settings->stereo_separation = 100;
}

qm_player* qm_player_create(const qm_module* module, const qm_settings* settings) {
  LibrarySettings read;
  if (module == nullptr || !ReadLibrarySettings(settings, &read)) return nullptr;
  qm_player* made = static_cast<qm_player*>(calloc(1, sizeof(qm_player)));
  if (made == nullptr) return nullptr;
  InitPlayer(made->player, PlayerSettingsFor(read, module->song));
  made->gain = read.gain;
  made->stereoSeparation = read.stereoSeparation;
  // The player keeps the song, not the module, and restarts and seeks use this pointer, which is
  // why the module has to outlive the player.
  made->song = module->song;
  StartPlayer(made->player, made->song);
  return made;
}

void qm_player_free(qm_player* player) {
  if (player == nullptr) return;
  // Undoes the StartPlayer of qm_player_create and needs the player's state, so it comes before
  // the memory is freed.
  StopPlayer(player->player);
  free(player);
}

void qm_player_restart(qm_player* player) {
  if (player == nullptr) return;
  StartPlayer(player->player, player->song);
  // The bits tell of the last pull, and nothing has been pulled since the restart; left alone,
  // they would make qm_player_channel report old notes as new.
  player->started = 0;
}

// The default settings take the player's own rounding, so their bits are the player's.
int32_t qm_render16(qm_player* player, int16_t* out, int32_t frames) {
  // A refused call returns before the voices are noted, so the started bits of the last real pull
  // stay.
  if (player == nullptr || out == nullptr || frames < 1) return 0;
  NoteVoicesBefore(*player);
  if (ShapesMix(player->gain, player->stereoSeparation))
    PullShaped16(*player, out, frames);
  else
    RenderFrames(player->player, out, frames);
  player->started = StartsSinceBefore(*player);
  return frames;
}

int32_t qm_render_float(qm_player* player, float* out, int32_t frames) {
  if (player == nullptr || out == nullptr || frames < 1) return 0;
  NoteVoicesBefore(*player);
  RenderMixFrames(player->player, out, frames);
  player->started = StartsSinceBefore(*player);
  // Shapes the samples in the caller's buffer, which holds the whole pull, so no chunks are needed
  // here. Gain and separation work on the mix at 16-bit scale, as in PullShaped16, and the scaling
  // to 1.0 follows.
  ShapeMix(out, frames, player->gain, player->stereoSeparation);
  // A power of two: the scaling is exact, so rounding 32768 times the result undoes it.
  for (int32_t i = 0; i < frames * 2; ++i) out[i] *= 1.0f / 32768.0f;
  return frames;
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

int qm_player_seek_ms(qm_player* player, int64_t milliseconds) {
  if (player == nullptr || milliseconds < 0 || milliseconds > LongestSeekMilliseconds) return 0;
  StartPlayer(player->player, player->song);
  // The product is taken in 64 bits before the division, which rounds down: at 44100 Hz, 1500 ms
  // is 66150 frames and 1 ms is 44.
  SkipFrames(player->player, milliseconds * player->player.settings.outputRate / 1000);
  // Notes started during the skip were not in any frames handed out, so none are reported until
  // the next pull.
  player->started = 0;
  return 1;
}

int qm_player_channel(const qm_player* player, int32_t channel, qm_channel_state* state) {
  if (player == nullptr || state == nullptr || state->struct_size < FirstChannelStateSize) return 0;
  // The song's count sets what the caller may ask for; the table's size keeps the array index
  // below in range whatever the song says.
  if (channel < 0 || channel >= player->song->channelCount || channel >= ChannelTableSize) return 0;
  const Channel& playing = player->player.channels[channel];
  // A voice without a sample counts as idle, and its note and instrument are then given as 0.
  const bool sounding = playing.voice != nullptr && playing.voice->sample != nullptr;
  qm_channel_state found = {};
  found.struct_size = sizeof(found);
  // The indexes count from 0 and the record from 1, which leaves 0 free to mean idle: noteIndex 47
  // is given as 48.
  found.note = sounding ? playing.noteIndex + 1 : 0;
  found.instrument = sounding ? playing.instrumentIndex + 1 : 0;
  found.volume = playing.volume < 0 ? 0 : playing.volume > 64 ? 64 : playing.volume;
  found.started = (player->started >> channel) & 1;
  found.muted = ChannelMuted(player->player, channel) ? 1 : 0;
  // Writes no more than the caller's record holds; in a longer one the bytes past this library's
  // fields stay as they were.
  memcpy(state, &found, state->struct_size < sizeof(found) ? state->struct_size : sizeof(found));
  state->struct_size = state->struct_size < sizeof(found) ? state->struct_size : uint32_t(sizeof(found));
  return 1;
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
  LibrarySettings read;
  // The settings are checked in full, so a gain outside its range gives -1 here too, although it
  // has no part in the measuring.
  if (module == nullptr || !ReadLibrarySettings(settings, &read)) return -1;
  const Song* song = module->song;
  const PlayerSettings playerSettings = PlayerSettingsFor(read, song);
  // Order 0 passes even when songLength is 0, hence the two-part test. In a song of 3 orders, 2 is
  // accepted and 3 gives -1.
  if (start_order < 0 || (start_order > 0 && start_order >= song->songLength)) return -1;
  // The limit is in frames, so the default grows with the rate: 30 minutes at 44100 Hz is 79380000
  // frames.
  if (limit_frames < 1) limit_frames = int64_t(PassLimitSeconds) * playerSettings.outputRate;
  const PassLength length = MeasurePass(song, playerSettings, start_order, limit_frames);
  if (returned != nullptr) *returned = length.returned ? 1 : 0;
  return length.frames;
}

}  // extern "C"
