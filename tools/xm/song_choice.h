// What render and play share about one input file: loading it with the reason it was
// refused, the start order and the channels asked for, checked against the song.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands.h"
#include "music/song.h"

// Parses "1,3,5-7" into bits 0..31 (channels 1..32); false with the reason.
bool ParseChannelList(const std::string& text, uint32_t* channels, std::string* error);

// The song of a file (a regular file or a pipe; "-" is standard input), or null with
// "PATH: reason" printed on standard error. What the loader mended or left out is said as
// "PATH: note" lines.
Song* LoadSongOrSay(const std::string& path);
// False when "-" is given more than once: standard input holds one file.
bool ReadsStandardInputOnce(const std::vector<std::string>& paths);

// What a song of no orders lacks, as render, play and info say it.
constexpr const char* NoOrdersText = "the order list is empty: the song has nothing to play";

// False with the reason when the song lacks the start order or a channel the choice names.
bool CheckChoice(const Song* song, int32_t startOrder, const ChannelChoice& channels, std::string* error);
// The channels the choice silences: those muted and, with --solo, all others.
uint32_t MutedChannels(const ChannelChoice& channels);
