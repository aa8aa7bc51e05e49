// The order list follows the show: opening, groove, tunnel, breakdown, climax.
// The last pattern jumps back to the opening, which is also the restart position,
// so players that ignore the jump loop to the same place.
#include "compose/arrangement.h"

#include "compose/instruments.h"
#include "compose/sections.h"

namespace {

enum PatternNumber : uint8_t {
  IntroA,
  IntroB,
  GrooveA,
  GrooveB,
  TunnelA,
  TunnelB,
  TunnelEnd,
  BreakA,
  BreakB,
  BreakHook,
  BreakBuild,
  ClimaxA,
  ClimaxB,
  ClimaxPeak,
  ClimaxTurn,
};

XmPattern ToPattern(const Sheet& sheet) {
  XmPattern pattern;
  pattern.rows = SheetRows;
  for (int row = 0; row < SheetRows; ++row)
    for (int channel = 0; channel < SheetChannels; ++channel)
      pattern.cells.push_back(sheet.cells[row][channel]);
  return pattern;
}

}  // namespace

XmSong ComposeSong() {
  XmSong song;
  song.name = "Quillmere";
  song.channels = SheetChannels;
  song.speed = 3;
  song.bpm = 140;
  song.flags = LinearFrequencyTable;
  song.restartPosition = 0;
  // The carried song leaves out the instrument headers' reserved tails: 242 bytes of the program.
  song.instrumentHeaderBytes = 241;
  // clang-format off
  song.orders = {
      IntroA,  IntroB,                                                      // 0-1 chains
      GrooveA, GrooveB,                                                     // 2-3 floor of plates
      TunnelA, TunnelB, TunnelA, TunnelEnd,                                 // 4-7 tunnel
      BreakA,  BreakB,  BreakA,  BreakB,  BreakHook, BreakB, BreakHook, BreakBuild,  // 8-15 rings
      ClimaxA, ClimaxB, ClimaxA, ClimaxPeak, ClimaxA, ClimaxB, ClimaxA, ClimaxTurn,  // 16-23 climax
  };
  // clang-format on
  for (const Sheet& sheet : ComposePatterns()) song.patterns.push_back(ToPattern(sheet));
  song.instruments = MakeInstruments();
  return song;
}
