// The whole song: the order list over the patterns, the instruments and the header.
#pragma once

#include "common/xm_writer.h"

XmSong ComposeSong();
