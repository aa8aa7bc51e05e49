// What the C handles hold: a module is a loaded song, a player a Player started on one.
#pragma once

#include "music/player.h"
#include "music/song.h"
#include "quillmere/quillmere.h"

struct qm_module {
  Song* song;
};

struct qm_player {
  Player player;  // first, so the record keeps the alignment the player asks for
  const Song* song;
};

// The public settings as the player's, false where they ask for what the player cannot do.
bool ReadLibrarySettings(const qm_settings* settings, PlayerSettings* out);
