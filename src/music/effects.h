// The effect column and the volume column: what each command does to a channel on
// the first tick of a row and on the later ticks. The sequencer calls these for
// every channel in a fixed order; the song position commands live with it.
#pragma once

#include <cstdint>

#include "music/channels.h"
#include "music/player.h"
#include "music/song.h"

// Effect numbers as the file stores them.
enum EffectNumber : uint8_t {
  EffectArpeggio = 0x0,
  EffectPortaUp = 0x1,
  EffectPortaDown = 0x2,
  EffectTonePorta = 0x3,
  EffectVibrato = 0x4,
  EffectTonePortaVolumeSlide = 0x5,
  EffectVibratoVolumeSlide = 0x6,
  EffectTremolo = 0x7,
  EffectSetPanning = 0x8,
  EffectSampleOffset = 0x9,
  EffectVolumeSlide = 0xA,
  EffectPositionJump = 0xB,
  EffectSetVolume = 0xC,
  EffectPatternBreak = 0xD,
  EffectExtended = 0xE,
  EffectSpeedOrBpm = 0xF,
  EffectGlobalVolume = 16,       // G
  EffectGlobalVolumeSlide = 17,  // H
  EffectKeyOff = 20,             // K
  EffectEnvelopePosition = 21,   // L
  EffectPanningSlide = 25,       // P
  EffectMultiRetrig = 27,        // R
  EffectTremor = 29,             // T
  EffectExtraFinePorta = 33,     // X
};

// Sub-commands of effect E, by the high nibble of the parameter.
enum ExtendedEffect : uint8_t {
  ExtendedFinePortaUp = 0x1,
  ExtendedFinePortaDown = 0x2,
  ExtendedVibratoWaveform = 0x4,
  ExtendedSetFinetune = 0x5,
  ExtendedPatternLoop = 0x6,
  ExtendedTremoloWaveform = 0x7,
  ExtendedCoarsePanning = 0x8,
  ExtendedRetrigger = 0x9,
  ExtendedFineVolumeUp = 0xA,
  ExtendedFineVolumeDown = 0xB,
  ExtendedNoteCut = 0xC,
  ExtendedNoteDelay = 0xD,
  ExtendedPatternDelay = 0xE,
};

// Volume-column commands by the high nibble; 0x10..0x50 set the volume.
enum VolumeCommand : uint8_t {
  ColumnSlideDown = 0x6,
  ColumnSlideUp = 0x7,
  ColumnFineDown = 0x8,
  ColumnFineUp = 0x9,
  ColumnVibratoSpeed = 0xA,
  ColumnVibratoDepth = 0xB,
  ColumnSetPanning = 0xC,
  ColumnPanningLeft = 0xD,
  ColumnPanningRight = 0xE,
  ColumnTonePorta = 0xF,
};

constexpr uint8_t SetVolumeFirst = 0x10;
constexpr uint8_t SetVolumeLast = 0x50;

constexpr int32_t LowestPortaUpPeriod = 56;
constexpr uint8_t NoteDelayClearedFlags = UpdatePitch | UpdateVolume | UpdatePanning | UpdateTrigger;

struct Player;

// Everything one channel's effect needs on one tick.
struct EffectContext {
  Player* player;
  const Song* song;
  SongPosition* position;  // the player's
  Channel* channel;
  const Instrument* instrument;  // never null: the player's noInstrument stands in
  const Sample* sample;          // never null: the player's noSample stands in
  PatternCell cell;              // the cell of the current row
  int32_t keptPeriod;            // period, volume and panning before the row's processing,
  int32_t keptVolume;            // which a note delay restores
  int32_t keptPanning;
  bool* jumped;  // row start only: a position jump in an earlier channel of this row
};

// Effect column.
void ApplyEffectRowStart(EffectContext& context);
void ApplyEffectTick(EffectContext& context);
void ApplyExtendedRowStart(EffectContext& context);
void ApplyExtendedTick(EffectContext& context);

// Volume column.
void ApplyVolumeColumn(Channel& channel, uint8_t volumeColumn);
void ApplyVolumeColumnTick(Channel& channel, uint8_t volumeColumn);

// Shared steps.
void TonePortamento(Channel& channel);
void VolumeSlide(Channel& channel);  // by volumeSlideMemory
void PanningSlide(EffectContext& context);  // by panningSlideMemory, within 0..255

// Song position commands, row start only (sequencer.cpp).
void PositionJump(EffectContext& context);
void PatternBreak(EffectContext& context);
void PatternLoop(EffectContext& context);
void PatternDelay(EffectContext& context);
void SetSpeedOrBpm(EffectContext& context);

inline uint8_t HighNibble(uint8_t value) { return value >> 4; }
inline uint8_t LowNibble(uint8_t value) { return value & 0x0F; }
// The nibbles of the cell's effect parameter: x and y of an effect xy.
inline uint8_t ParamHigh(const EffectContext& c) { return HighNibble(c.cell.effectParam); }
inline uint8_t ParamLow(const EffectContext& c) { return LowNibble(c.cell.effectParam); }
// A parameter of 0 repeats the last non-zero one.
inline uint8_t Remember(uint8_t& memory, uint8_t parameter) {
  if (parameter != 0) memory = parameter;
  return memory;
}
// x of an EDx in the cell: the tick its note starts on; 0 when the cell has no delay.
inline int32_t NoteDelayOf(const PatternCell& cell) {
  if (cell.effect != EffectExtended || HighNibble(cell.effectParam) != ExtendedNoteDelay) return 0;
  return LowNibble(cell.effectParam);
}
// Tone portamento in the effect or the volume column holds the row's note back.
inline bool HoldsNoteBack(const PatternCell& cell) {
  return cell.effect == EffectTonePorta || cell.effect == EffectTonePortaVolumeSlide ||
         HighNibble(cell.volumeColumn) == ColumnTonePorta;
}
// E5x in the cell tunes the cell's note, by (x - 8) * 16 in the sample's finetune units.
inline bool SetsFinetune(const PatternCell& cell) {
  return cell.effect == EffectExtended && HighNibble(cell.effectParam) == ExtendedSetFinetune;
}
inline int8_t FinetuneOf(const PatternCell& cell) { return int8_t((LowNibble(cell.effectParam) - 8) * 16); }
// Volume slides stop at the range ends; a volume above 64 (Set volume) only comes down
// by the slide's own amount.
inline int32_t RaiseVolume(int32_t volume, int32_t amount) {
  return volume + amount > 64 ? 64 : volume + amount;
}
inline int32_t LowerVolume(int32_t volume, int32_t amount) {
  return volume - amount < 0 ? 0 : volume - amount;
}
