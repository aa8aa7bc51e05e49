// The one sample shared by every empty instrument slot.
#include "music/song.h"

const Sample EmptySample = {};
