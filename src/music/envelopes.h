// The instrument envelopes (volume and panning) and the instrument's auto-vibrato,
// stepped once per tick for every channel.
#pragma once

#include <cstdint>

#include "music/channels.h"
#include "music/song.h"

// One envelope of an instrument as stored: its points and loop and sustain marks.
struct EnvelopeShape {
  const EnvelopePoint* points;
  int32_t pointCount;  // at most MaxEnvelopePoints are ever read
  uint8_t flags;       // EnvelopeOn, EnvelopeSustain, EnvelopeLoop
  uint8_t sustainPoint;
  uint8_t loopStart;
  uint8_t loopEnd;
};

// The channel's running fields of one envelope.
struct EnvelopeCursor {
  int32_t* point;   // next point to reach
  int32_t* tick;    // ticks counted along the envelope
  int32_t* value;   // 16.16
  int32_t* output;  // envelopeVolume or envelopePanning
  int32_t* step;    // 16.16 per tick
  uint8_t* done;
};

EnvelopeShape VolumeEnvelopeOf(const Instrument& instrument);
EnvelopeShape PanningEnvelopeOf(const Instrument& instrument);
EnvelopeCursor VolumeCursorOf(Channel& channel);
EnvelopeCursor PanningCursorOf(Channel& channel);

// One tick of one envelope: holds at the sustain point until key-off, loops between
// the loop points, stops at the last point (done). Sets updateBit in the channel.
void StepEnvelope(const EnvelopeShape& shape, const EnvelopeCursor& cursor, Channel& channel,
                  uint8_t updateBit);
// Moves the volume envelope to tick position (effect L); the caller checks it is on.
void SetEnvelopePosition(Channel& channel, const Instrument& instrument, int32_t position);
// Tracker's rules, effect L: places the cursor so that this tick's step lands on tick
// position of the envelope, or on its point there (so a sustain point there holds).
void SetEnvelopeCursor(const EnvelopeShape& shape, const EnvelopeCursor& cursor, int32_t position);
// Adds the instrument's auto-vibrato to periodOffset and moves its phase and sweep.
void AutoVibrato(Channel& channel, const Instrument& instrument);
