// Writing into a pattern sheet. Every helper checks its row and note, since a slip
// in the music should stop the composer rather than write a wrong song.
#include "compose/sheet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Exits the process, so callers need no failure branch: PutDrumLine dereferences its stroke
// straight after the check.
[[noreturn]] void Fail(const char* what, const char* detail) {
  fprintf(stderr, "quillmere-compose: %s: %s\n", what, detail);
  exit(1);
}

PatternCell& Cell(Sheet& sheet, int channel, int row) {
  if (row < 0 || row >= SheetRows || channel < 0 || channel >= SheetChannels)
    Fail("cell outside the sheet", "");
  return sheet.cells[row][channel];
}

}  // namespace

// Octave times twelve plus the step, counted from 1: "A-4" is 4 * 12 + 9 + 1 = 58.
uint8_t NoteNumber(const char* name) {
  static const int steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  // The length is tested first, so the three characters can then be read by index.
  if (strlen(name) != 3 || name[0] < 'A' || name[0] > 'G' || name[2] < '0' || name[2] > '7')
    Fail("bad note name", name);
  int step = steps[name[0] - 'A'];
  if (name[1] == '#')
    ++step;
  else if (name[1] == 'b')
    --step;
  else if (name[1] != '-')
    Fail("bad note name", name);
  const int note = (name[2] - '0') * 12 + step + 1;
  // Accidentals can cross the ends of the range: "Cb0" comes to 0, the empty note, and "B#7" to
  // 97, the key-off.
  if (note < 1 || note > 96) Fail("note out of range", name);
  return uint8_t(note);
}

uint8_t Transpose(uint8_t note, int semitones) {
  const int moved = note + semitones;
  if (moved < 1 || moved > 96) Fail("transposed note out of range", "");
  return uint8_t(moved);
}

// Leaves the cell's effect alone, so notes and effects can be put in either order. A negative
// volume also keeps whatever the volume column held.
void PutNote(Sheet& sheet, int channel, int row, uint8_t note, uint8_t instrument, int volume) {
  PatternCell& cell = Cell(sheet, channel, row);
  cell.note = note;
  cell.instrument = instrument;
  // Volume 0 is stored as 0x10 and 64 as 0x50; louder values are clamped, since higher bytes are
  // other commands.
  if (volume >= 0) cell.volumeColumn = uint8_t(0x10 + (volume > 64 ? 64 : volume));
}

void PutKeyOff(Sheet& sheet, int channel, int row) { Cell(sheet, channel, row).note = KeyOffCell; }

// A cell has one effect, so a later call replaces an earlier one.
void PutEffect(Sheet& sheet, int channel, int row, uint8_t effect, uint8_t param) {
  PatternCell& cell = Cell(sheet, channel, row);
  cell.effect = effect;
  cell.effectParam = param;
}

void PutVolumeColumn(Sheet& sheet, int channel, int row, uint8_t command) {
  Cell(sheet, channel, row).volumeColumn = command;
}

void HoldArpeggio(Sheet& sheet, int channel, int from, int to, uint8_t param) {
  for (int row = from; row < to; ++row) PutEffect(sheet, channel, row, EffectArpeggio, param);
}

// Rests write nothing and a short line leaves the remaining rows as they were, which lets Climax
// lay a lone "C" over its chords.
void PutDrumLine(Sheet& sheet, int channel, const char* line, std::initializer_list<Stroke> kit) {
  const size_t length = strlen(line);
  if (length > size_t(SheetRows)) Fail("drum line longer than a pattern", line);
  for (size_t row = 0; row < length; ++row) {
    const char letter = line[row];
    if (letter == '.' || letter == ' ') continue;
    const Stroke* stroke = nullptr;
    // The search runs through the whole kit, so the last entry wins if a letter appears twice.
    for (const Stroke& s : kit)
      if (s.letter == letter) stroke = &s;
    if (!stroke) Fail("drum letter not in the kit", line);
    PutNote(sheet, channel, int(row), NoteNumber(stroke->note), stroke->instrument, stroke->volume);
    if (stroke->effect || stroke->effectParam)
      PutEffect(sheet, channel, int(row), stroke->effect, stroke->effectParam);
  }
}

// Tone rows are relative to rowOffset: Turn passes 32, so its tone at row 12 lands on row 44.
void PutMelody(Sheet& sheet, int channel, uint8_t instrument, int rowOffset,
               std::initializer_list<Tone> tones, int transpose) {
  for (const Tone& tone : tones)
    PutNote(sheet, channel, rowOffset + tone.row, Transpose(NoteNumber(tone.note), transpose), instrument,
            tone.volume);
}
