// The sequencer: rows and ticks of a song, the position effects and the hand-over
// of every channel's pitch, volume and panning to its voice.
#pragma once

#include <cstdint>

#include "music/channels.h"
#include "music/song.h"

// What PlaySong does to the song before the first tick (ResetChannelsAndVoices does
// the tables): the position back to order 0, row 0 with the default speed and BPM.
// Also used by tests that drive the sequencer without a device.
void ResetSongPosition(Song* song);

// One tick; every Song holds it as tickCallback. Rendering thread only.
void SequencerTick(Song* song);
// samplesPerTick from a BPM.
void SetBpm(Song* song, int32_t bpm);
void ProcessRow(Song* song);
void ProcessTick(Song* song);
// The last step for every channel on every tick.
void UpdateVoice(Channel& channel, Sample* sample, Song* song);
// The voice's left and right gain targets for a volume and panning (0 is left).
void SetSideTargets(Voice& voice, int32_t panning, int32_t volume);
