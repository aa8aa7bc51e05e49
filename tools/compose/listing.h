// Patterns as text, the way a tracker shows them: one line per row, one column per
// channel with note, instrument, volume column and effect.
#pragma once

#include <string>

#include "common/xm_writer.h"

std::string ListPattern(const XmSong& song, int pattern);
