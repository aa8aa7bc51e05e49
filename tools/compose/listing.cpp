// Tracker-style text of a pattern: "C-4 01 v40 A04"; dots where a field is empty.
#include "compose/listing.h"

#include <cstdio>

namespace {

std::string NoteText(uint8_t note) {
  static const char* const names[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                        "F#", "G-", "G#", "A-", "A#", "B-"};
  if (note == 0) return "...";
  if (note == 97) return "===";
  if (note > 96) return "???";
  return std::string(names[(note - 1) % 12]) + char('0' + (note - 1) / 12);
}

std::string CellText(const PatternCell& cell) {
  char text[32];
  const std::string note = NoteText(cell.note);
  char instrument[4] = "..", volume[5] = "...", effect[5] = "...";
  if (cell.instrument) snprintf(instrument, sizeof instrument, "%02u", cell.instrument);
  // 0x10 to 0x50 set a volume of 0 to 64, shown in decimal: 0x38 becomes "v40". Other commands
  // appear as raw hex, padded to the same three characters.
  if (cell.volumeColumn >= 0x10 && cell.volumeColumn <= 0x50)
    snprintf(volume, sizeof volume, "v%02u", cell.volumeColumn - 0x10);
  else if (cell.volumeColumn)
    snprintf(volume, sizeof volume, "%02X ", cell.volumeColumn);
  // Arpeggio is effect 0, so the param must be tested too: 0 with 0x37 prints "037".
  if (cell.effect || cell.effectParam)
    snprintf(effect, sizeof effect, "%c%02X", cell.effect < 10 ? '0' + cell.effect : 'A' + cell.effect - 10,
             cell.effectParam);
  snprintf(text, sizeof text, "%s %s %s %s", note.c_str(), instrument, volume, effect);
  return text;
}

}  // namespace

// The pattern index is not checked here; ListSong does that before calling.
std::string ListPattern(const XmSong& song, int pattern) {
  const XmPattern& p = song.patterns[size_t(pattern)];
  std::string out;
  for (int row = 0; row < p.rows; ++row) {
    char number[16];
    snprintf(number, sizeof number, "%02d |", row);
    out += number;
    for (int channel = 0; channel < song.channels; ++channel) {
      // Cells are stored row by row; any beyond the end of the vector print as empty.
      const size_t index = size_t(row) * song.channels + size_t(channel);
      out += " " + CellText(index < p.cells.size() ? p.cells[index] : PatternCell{}) + " |";
    }
    out += "\n";
  }
  return out;
}
