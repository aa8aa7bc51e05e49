// The song's eleven instruments, each synthesized from scratch.
#pragma once

#include <cstdint>
#include <vector>

#include "common/xm_writer.h"

// Instrument numbers as the pattern cells name them.
enum InstrumentNumber : uint8_t {
  Kick = 1,
  Snare,
  ClosedHat,
  OpenHat,
  Crash,
  Tom,
  Bass,
  Arp,   // bright pluck for arpeggiated chords
  Lead,  // pulse lead that carries the hook
  Bell,
  Pad,  // soft pulsing chord pad of the breakdown
  InstrumentTotal = Pad,
};

// Frames per cycle of every pitched sample; such a cycle plays note C-4 at middle C
// after tuning, so the pattern notes are the sounding notes.
constexpr int CycleFrames = 64;

std::vector<XmInstrument> MakeInstruments();
