// The sequencer: rows and ticks of a player's song, the position effects and the
// hand-over of every channel's pitch, volume and panning to its voice.
#pragma once

#include <cstdint>

#include "music/channels.h"
#include "music/player.h"
#include "music/song.h"

// What a start does to the position before the first tick (ResetChannelsAndVoices does
// the tables): back to order 0, row 0 with the song's start speed, BPM and global volume.
// Also used by tests that drive the sequencer without mixing.
void ResetSongPosition(Player& player);

// The instrument a channel plays and its sample for the channel's note; stand-ins for
// what the song lacks, never null.
struct InstrumentChoice {
  const Instrument* instrument;
  const Sample* sample;
};
InstrumentChoice ChooseInstrument(const Player& player, const Channel& channel);
// A cell note that starts a sample: 1..96.
bool IsPlayableNote(uint8_t note);

// One tick of the player's song. Rendering thread only.
void SequencerTick(Player& player);
// samplesPerTick from a BPM, at the player's output rate.
void SetBpm(Player& player, int32_t bpm);
void ProcessRow(Player& player);
void ProcessTick(Player& player);
// The last step for every channel on every tick.
void UpdateVoice(Player& player, Channel& channel, const Sample* sample);
// The voice's left and right gain targets for a volume and panning (0 is left).
void SetSideTargets(Voice& voice, int32_t panning, int32_t volume);
