// The texts of the loader's notes, apart from the loader so that a program that never
// prints them does not carry them.
#include "music/loader.h"

const char* LoadNoteText(uint32_t note) {
  switch (note) {
    case LoadNoteEndsEarly:
      return "the file ends early: the patterns, instruments or samples it cuts are empty or shorter";
    case LoadNoteOrdersDropped: return "the order list is longer than 256 entries: the rest are left out";
    case LoadNoteInstrumentsDropped: return "more than 128 instruments: the rest are left out";
    case LoadNotePatternsMissing: return "the order list names patterns the file does not hold: they play empty";
    case LoadNoteRestartOutside: return "the restart position is outside the order list: the song restarts at its first order";
    case LoadNoteSamplesDropped: return "an instrument has more than 16 samples: the rest are left out";
    case LoadNoteRowsDropped: return "a pattern has more than 256 rows: the rest are left out";
    case LoadNotePatternsDropped: return "more than 256 patterns: the rest are left out";
    default: return "";
  }
}
