// A built song as XM bytes and back through the loader, so tests play what a file holds.
#pragma once

#include "common/xm_writer.h"
#include "music/song.h"

// The XM records of a built song: every field the file holds. Cells keep their values
// but for the key-off, which the file writes as 97; the fadeout is the file's half.
// Frames are read from each sample's data up to its length, so the data must hold them.
XmSong XmSongOf(const Song* song);
// The song the loader makes of the XM bytes of song, or null where it refuses them.
Song* LoadedFromXm(const Song* song);
