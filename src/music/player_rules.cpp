// A player made with either rule set. Apart from the rest of the player so that a program
// that makes only show players (the show) links none of the tracker's rules.
#include "music/player.h"

void InitPlayer(Player& player, const PlayerSettings& settings) {
  InitShowPlayer(player, settings);
  if (settings.rules == PlayerRules::Tracker) player.rules = &TrackerRuleSet;
}
