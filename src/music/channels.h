// A player's running state: one Channel per song column (what the sequencer and
// effects know) and the Voice records the mixer plays. Both tables belong to a player
// (player.h); only the thread that renders it touches them.
#pragma once

#include <cstdint>

#include "music/song.h"

constexpr int ChannelTableSize = 32;
constexpr int VoiceTableSize = 256;
constexpr int MixedVoiceCount = 64;  // entries 0..63 are mixed; a channel uses c and c + 32
constexpr int PartnerSlotDistance = 32;

// What UpdateVoice hands to the voice on this tick.
enum UpdateFlag : uint8_t {
  UpdatePitch = 1,    // recompute the step from period + periodOffset
  UpdateVolume = 2,   // recompute volume and the side targets
  UpdatePanning = 4,  // recompute panning and the side targets
  UpdateTrigger = 8,  // start the sample, handing a sounding voice over to the partner slot
  UpdateStop = 16,    // with UpdateTrigger: the note starts silent (tracker's rules)
  UpdateRewind = 32,  // sample offset past the loop end: back to frame 0
};

struct Voice {
  int32_t slot;           // own index in the player's voice table
  int32_t volume;         // 0..127
  int32_t panning;        // 0..255
  uint32_t startOffset;   // frame at which the next note start begins
  const Sample* sample;   // null: idle, not mixed
  int32_t targetLeft;     // side gains, 0..127 (times 1/255 when mixed)
  int32_t targetRight;
  int32_t position;           // integer frame
  uint32_t positionFraction;  // units of 2^-32
  uint32_t stepFraction;      // units of 2^-32
  int32_t stepInteger;
  int32_t direction;  // 1 forward, 2 backward
  int32_t rampTargetLeft;
  int32_t rampTargetRight;
  int32_t currentLeft;  // applied gain, in 1/256 units of the target
  int32_t currentRight;
  float rampStepLeft;
  float rampStepRight;
  int32_t rampFramesLeft;  // 0: no ramp running
  uint32_t noteStarts;     // notes started on this slot, counted on (wrapping); for sync queries
};

constexpr int32_t VoiceForward = 1;
constexpr int32_t VoiceBackward = 2;

struct Channel {
  uint8_t noteIndex;  // 0..95
  uint8_t updateFlags;
  Voice* voice;  // the player's voice c or c + 32
  int32_t period;
  int32_t volume;   // 0..64; Set volume may store up to 255
  int32_t panning;  // 0..255; the volume-column slides may leave that range
  int32_t volumeOffset;
  int32_t periodOffset;
  int32_t volumeEnvelopeTick;
  int32_t volumeEnvelopePoint;
  int32_t volumeEnvelopeValue;  // 16.16
  int32_t envelopeVolume;       // 0..64
  int32_t volumeEnvelopeStep;   // 16.16 per tick
  uint8_t volumeEnvelopeDone;
  int32_t panningEnvelopeTick;
  int32_t panningEnvelopePoint;
  int32_t panningEnvelopeValue;
  int32_t envelopePanning;  // 0..64, 32 centre
  int32_t panningEnvelopeStep;
  uint8_t panningEnvelopeDone;
  int32_t fadeoutVolume;  // 65536 full
  int32_t autoVibratoPosition;
  int32_t autoVibratoTicks;
  uint8_t keyOff;
  uint8_t instrumentIndex;  // 0-based
  uint8_t realNote;         // noteIndex + relativeNote, modulo 256
  int32_t notePeriod;
  uint8_t lastEffect;
  int32_t sampleOffsetMemory;
  uint8_t portaDownMemory;
  uint8_t portaUpMemory;
  uint8_t extraFinePortaDownMemory;
  uint8_t extraFinePortaUpMemory;
  uint8_t volumeSlideMemory;
  uint8_t panningSlideMemory;
  uint8_t retrigVolumeChange;
  uint8_t retrigInterval;
  int32_t portaTarget;
  uint8_t portaSpeed;
  int8_t vibratoPosition;  // -32..31
  uint8_t vibratoSpeed;
  uint8_t vibratoDepth;
  int8_t tremoloPosition;  // -32..31
  uint8_t tremoloSpeed;
  uint8_t tremoloDepth;
  uint8_t tremorCounter;
  uint8_t tremorOn;
  uint8_t tremorOff;
  int32_t loopRow;
  int32_t loopCount;
  uint8_t waveforms;  // low nibble vibrato, high nibble tremolo
  uint8_t fineVolumeSlideMemory;
  uint8_t finePortaUpMemory;
  uint8_t finePortaDownMemory;
  int8_t finetune;  // of the note now playing: its sample's, or what E5x in its cell gave it

  // Under the tracker's rules only (tracker_*.cpp).
  uint8_t selectedInstrument;  // 0-based: the last instrument number seen
  uint8_t lastEffectParam;     // the previous row's effect parameter
  int32_t heldPeriodOffset;    // vibrato, arpeggio or glissando offset that stays
  uint16_t fadeoutSpeed;       // taken from the instrument when its envelopes restart
  uint8_t portaDirection;      // PortaNone, PortaDownward (period falls), PortaUpward
  uint8_t glissando;           // E3x: tone portamento sounds whole semitones
  uint8_t tremorOnPhase;
  int8_t tremorCountdown;
  uint8_t tremorMemory;
  uint8_t retrigCount;
  uint8_t fineVolumeUpMemory;
  uint8_t fineVolumeDownMemory;
  uint8_t globalSlideMemory;  // Hxy's memory belongs to the channel
  uint8_t panningSustainHeld;    // the panning envelope waited at its sustain point last tick
  uint8_t panningSustainLocked;  // ... when the key-off came: it never lets go
  uint8_t releasedBefore;        // the note was released by the end of the last tick
};

struct Player;

// What a start does to the tables before the first tick, and tests before theirs:
// all 256 voices idle with step 1.0 and their own slot.
void ResetVoices(Player& player);
// The voices reset as above, and the channels of the player's song (those that fit the
// table) cleared, each on its own voice.
void ResetChannelsAndVoices(Player& player);

// Returns the channel to the start of a note for the sample: volume, panning,
// envelopes, fadeout, key-off, auto-vibrato, and the wave phases unless kept.
void ResetChannel(Channel& channel, const Sample& sample);
// The envelopes from their start, the fadeout full, the key-off cleared and the
// auto-vibrato from its start: the part of a reset an instrument number always makes.
void RestartEnvelopes(Channel& channel);
