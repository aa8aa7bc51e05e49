// Rendering a song by pulling its frames from a player of its own, block by block.
// Shared by render and bench; play pulls from its audio callback the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "music/player.h"
#include "music/song.h"

// Frames as the player handed them out, with its position after the last of them.
struct PulledBlock {
  const int16_t* pcm;  // stereo frames, left then right
  int32_t frames;      // at most one player block
  int64_t firstFrame;  // frames handed out before these
  PlayerPosition position;
};

// A player on the heap (it is large), playing at rate by rules, started on song at row 0 of
// startOrder with the channels of muted silent; null when there is no memory, no song or no
// such order.
Player* StartSongPlayer(const Song* song, int32_t startOrder, uint32_t muted, int32_t rate = DefaultOutputRate,
                        PlayerRules rules = PlayerRules::Show);
// The rules a --rules option names; without one, the module's own (DefaultRulesFor).
inline PlayerRules RulesNamed(const std::string& name, const Song* song) {
  if (name == "tracker") return PlayerRules::Tracker;
  if (name == "show") return PlayerRules::Show;
  return DefaultRulesFor(song);
}
// Stops the player, so that the song may be released, and frees it.
void FreeSongPlayer(Player* player);

// Pulls frames of the player into sink, block by block, or, for frames below 0, one
// pass (at most PassLimitSeconds): the frames up to where the first pass ends. A sink
// that returns false stops the pull after its block. Returns the frames pulled.
int64_t PullFrames(Player& player, int64_t frames, const std::function<bool(const PulledBlock&)>& sink);

// Frames in seconds of output at rate, as render counts them.
int64_t FramesOfSeconds(double seconds, int32_t rate = DefaultOutputRate);
