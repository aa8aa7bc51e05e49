// What render and play share about one input file: loading it with the reason it was
// refused, the start order and the channels asked for, checked against the song.
#pragma once

#include <string>

#include "commands.h"
#include "music/song.h"

// Parses "1,3,5-7" into bits 0..31 (channels 1..32); false with the reason.
bool ParseChannelList(const std::string& text, uint32_t* channels, std::string* error);

// The song of a file, or null with "PATH: reason" printed on standard error.
Song* LoadSongOrSay(const std::string& path);

// Mutes the channels the choice names (and, with --solo, all others); false with the
// reason when the song lacks one of them or the start order.
bool ApplyChoice(Song* song, int32_t startOrder, const ChannelChoice& channels, std::string* error);
