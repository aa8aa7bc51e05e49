// A pattern being written: 64 rows of the song's four channels, and the few ways
// the music is put into it (notes, drum lines, held arpeggios, effects).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "music/effects.h"
#include "music/song.h"

constexpr int SheetRows = 64;  // two bars of 4/4: a beat is eight rows, a sixteenth two
constexpr int BarRows = 32;

enum SongChannel {
  DrumChannel,        // kick and snare (and, in the climax, the hats too)
  PercussionChannel,  // hats and crashes; the bell or the arpeggios where the hats rest
  BassChannel,        // bass; the pad in the quiet parts
  LeadChannel,        // the lead; arpeggios or the bell's echo where it rests
  SheetChannels,
};

constexpr uint8_t KeyOffCell = 97;  // the file's key-off note

struct Sheet {
  PatternCell cells[SheetRows][SheetChannels] = {};
};

// "A-4", "C#5": the file's note number, C-0 being 1. Aborts on a malformed name.
uint8_t NoteNumber(const char* name);
uint8_t Transpose(uint8_t note, int semitones);

// A note with its instrument; volume 0..64 goes into the volume column, -1 leaves it empty.
void PutNote(Sheet& sheet, int channel, int row, uint8_t note, uint8_t instrument, int volume = -1);
void PutKeyOff(Sheet& sheet, int channel, int row);
void PutEffect(Sheet& sheet, int channel, int row, uint8_t effect, uint8_t param);
void PutVolumeColumn(Sheet& sheet, int channel, int row, uint8_t command);
// The arpeggio param on every row from 'from' up to, not including, 'to'.
void HoldArpeggio(Sheet& sheet, int channel, int from, int to, uint8_t param);

// One drum stroke: its letter in a drum line, the instrument, note and volume (-1: the
// sample's), and an effect to play it with.
struct Stroke {
  char letter;
  uint8_t instrument;
  const char* note;
  int volume;
  uint8_t effect = 0, effectParam = 0;
};
// A drum line of up to 64 letters, one per row; '.' and ' ' are rests. Aborts on a
// letter that is not in the kit.
void PutDrumLine(Sheet& sheet, int channel, const char* line, std::initializer_list<Stroke> kit);

// A melody: each tone sounds from its row until the next one starts.
struct Tone {
  int row;
  const char* note;
  int volume = -1;
};
void PutMelody(Sheet& sheet, int channel, uint8_t instrument, int rowOffset,
               std::initializer_list<Tone> tones, int transpose = 0);
