// What a music player program adds to PlaySong: starting at an order, moving to
// another one and muting channels. The show never calls these; a song started with
// PlaySong alone plays as it always has.
#pragma once

#include <cstdint>

#include "music/song.h"

constexpr int32_t MutableChannelCount = 32;  // channels 0..31, as many as a song may have

// Main thread. PlaySong, but the first row played is row 0 of order (0 .. songLength - 1),
// with the song's start speed and BPM. From then on the song's ticks honour the mutes
// below. False for an order outside the song, or when PlaySong fails.
bool PlaySongFromOrder(Song* song, int32_t order);

// Any thread, any time. A muted channel keeps playing, silently: its effects still
// steer the song, and it sounds again from the next tick once unmuted. Played blocks
// are already in the ring, so a change is heard a ring's length later.
void SetChannelMuted(int32_t channel, bool muted);
bool ChannelMuted(int32_t channel);
void UnmuteAllChannels();

// Any thread, while a song started by PlaySongFromOrder plays: when the row in progress
// ends, the song goes on at row 0 of order; an order outside the song is ignored.
void RequestOrder(int32_t order);
