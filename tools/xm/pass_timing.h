// The length of one pass as the tools render it, and how they write a length.
#pragma once

#include <cstdint>

#include "music/pass.h"
#include "music/player.h"
#include "music/song.h"

// One pass from row 0 of startOrder by rules at rate, at most PassLimitSeconds: what
// render writes for it.
PassLength MeasureOnePass(const Song* song, int32_t startOrder, PlayerRules rules = PlayerRules::Show,
                          int32_t rate = DefaultOutputRate);

// "m:ss.mmm" (minutes grow past 59) of frames at the output rate.
const char* FormatMinutes(int64_t frames, char (&text)[32]);
