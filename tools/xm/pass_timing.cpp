// One pass's length from the player's own dry measurement.
#include "pass_timing.h"

#include <cstdio>

#include "music/player.h"

PassLength MeasureOnePass(const Song* song, int32_t startOrder, PlayerRules rules, int32_t rate) {
  PlayerSettings settings;
  settings.outputRate = rate;
  settings.rules = rules;
  // The limit is counted in frames, so it grows with rate; widening before the multiplication
  // keeps the product in 64 bits.
  return MeasurePass(song, settings, startOrder, int64_t(PassLimitSeconds) * rate);
}

const char* FormatMinutes(int64_t frames, char (&text)[32]) {
  // Adding half the divisor rounds to the nearest millisecond before the split, so 59.9996 s
  // becomes 60000 ms and reads 1:00.000.
  const int64_t milliseconds = (frames * 1000 + DefaultOutputRate / 2) / DefaultOutputRate;
  snprintf(text, sizeof text, "%lld:%02lld.%03lld", static_cast<long long>(milliseconds / 60000),
           static_cast<long long>(milliseconds / 1000 % 60), static_cast<long long>(milliseconds % 1000));
  return text;
}
