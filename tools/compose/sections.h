// The song's patterns, in pattern-number order.
#pragma once

#include <vector>

#include "compose/sheet.h"

// 0-1 opening, 2-3 groove, 4-6 tunnel, 7-10 breakdown, 11-14 climax and the turn home.
std::vector<Sheet> ComposePatterns();
