// The tracker's rules: FastTracker 2's way of playing a row and a tick of one channel,
// beside the show's own in sequencer.cpp. The sequencer calls these instead of its own
// channel steps when a player is made with PlayerRules::Tracker; the effects both rule
// sets share stay in effects_*.cpp and volume_column.cpp.
#pragma once

#include <cstdint>

#include "music/channels.h"
#include "music/effects.h"
#include "music/player.h"
#include "music/song.h"

enum PortaDirection : uint8_t { PortaNone = 0, PortaDownward = 1, PortaUpward = 2 };

// What a start does under the tracker's rules: follows the module's writer.
void StartTrackerSong(Player& player);
// True for a module whose writer kept the sample's finer finetune: OpenMPT before
// 1.22.07, by the tracker field ("OpenMPT 1.20" without a sub-version counts as 1.20.00).
bool WriterKeepsFineFinetune(const Song* song);

// The first tick of a row (first repetition only) and every later tick, for one channel.
void TrackerRowChannel(Player& player, Channel& channel, const PatternCell& cell, int32_t rowTicks, bool* jumped);
void TrackerTickChannel(Player& player, Channel& channel, const PatternCell& cell);

// Effect and volume columns under the tracker's rules (tracker_effects.cpp,
// tracker_volume_column.cpp); t is the tick within the row's repetition.
void TrackerEffectRowStart(EffectContext& context);
void TrackerEffectTick(EffectContext& context, int32_t t);
void TrackerVolumeColumnRowStart(Channel& channel, uint8_t volumeColumn);
void TrackerVolumeColumnTick(Channel& channel, uint8_t volumeColumn, uint16_t songFlags);
// The volume-column commands a delayed note start and a retrigger apply again.
inline bool SetsVolumeOrPanning(uint8_t volumeColumn) {
  return (volumeColumn >= SetVolumeFirst && volumeColumn <= SetVolumeLast) || HighNibble(volumeColumn) == ColumnSetPanning;
}

// The envelope flags the tracker plays by: one point is an envelope too, none is not.
inline uint8_t TrackerVolumeEnvelopeFlags(const Instrument& instrument) {
  return instrument.volumePointCount > 0 ? instrument.storedVolumeEnvelopeFlags : 0;
}
inline uint8_t TrackerPanningEnvelopeFlags(const Instrument& instrument) {
  return instrument.panningPointCount > 0 ? instrument.storedPanningEnvelopeFlags : 0;
}
// Key-off: released, and without a volume envelope the volume drops to 0.
void TrackerKeyOff(Channel& channel, const Instrument& instrument);
// Tone portamento in the stored direction (period down, then clamped and turned up).
void TrackerTonePortamento(Channel& channel, uint16_t songFlags);

// Pitch (tracker_pitch.cpp). A sample's finetune as the tracker's notes use it.
int8_t TrackerFinetune(const Player& player, int8_t finetune);
// The period of a note (0-based) on either table, by the tracker's own Amiga periods.
int32_t TrackerNotePeriod(int32_t note, int8_t finetune, uint16_t songFlags);
// The note (0-based) whose period on the channel's finetune lies nearest to period.
int32_t NearestNote(int32_t period, int8_t finetune, uint16_t songFlags);
// The period of an arpeggio note: limited to the table's top, 95 semitones and 15/16.
int32_t ArpeggioPeriod(int32_t note, int8_t finetune, uint16_t songFlags);
// The period offset that makes a channel at period sound at target. Offsets count towards
// higher pitches on the linear table and lower ones on the Amiga table.
int32_t OffsetToPeriod(int32_t period, int32_t target, uint16_t songFlags);
// |sin| of a 64-step phase, 0..255, from the tracker's own table.
int32_t TrackerSineAmplitude(int32_t phase);
// Bends the output period by the instrument's own vibrato after the effects of the tick.
void TrackerAutoVibrato(Channel& channel, const Instrument& instrument, uint16_t songFlags);
// Bends the output period by the vibrato at its phase, then moves the phase on.
void TrackerVibrato(Channel& channel, uint16_t songFlags);

// The voice's step for a period with no lowest frequency: FastTracker 2 has no floor.
void SetVoiceStepUnlimited(Voice& voice, int32_t period, int32_t periodOffset, uint16_t songFlags, int32_t outputRate);
// Square-root pan law: left sqrt((256 - p) / 256), right sqrt(p / 256) of volume.
void SetSideTargetsSquareRoot(Voice& voice, int32_t panning, int32_t volume);
