// What the C handles hold: a module is a loaded song, a player a Player started on one.
#pragma once

#include "music/player.h"
#include "music/song.h"
#include "quillmere/quillmere.h"

struct qm_module {
  Song* song;
};

// Frames of mix a 16-bit pull shapes at a time when a gain or a separation is set.
constexpr int32_t ShapedChunkFrames = 1024;

struct qm_player {
  Player player;  // first, so the record keeps the alignment the player asks for
  const Song* song;
  float gain;
  int32_t stereoSeparation;
  float shaped[ShapedChunkFrames * 2];
  // Each channel's voice and that voice's count of note starts when the last pull began: a
  // start moves the channel to its partner voice or counts on, so any change is a start.
  const Voice* voicesBefore[ChannelTableSize];
  uint32_t startsBefore[ChannelTableSize];
  uint32_t started;  // bit c: a note started on channel c within the last pull
};

// What a player is made with: the player's settings and the library's own shaping of the mix.
struct LibrarySettings {
  PlayerSettings player;
  float gain;
  int32_t stereoSeparation;
  int32_t rules;  // a QM_RULES_ value
};

// The player's settings for a module: the rule set follows the module unless one is named.
PlayerSettings PlayerSettingsFor(const LibrarySettings& settings, const Song* song);

// The public settings, false where they ask for what the library cannot do.
bool ReadLibrarySettings(const qm_settings* settings, LibrarySettings* out);
