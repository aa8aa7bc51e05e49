// The musical parts: chords, bass lines, arpeggios, the pad, the hook and the kit.
#include "compose/parts.h"

#include "compose/instruments.h"

const Chord ChordAm{"A-3", "A-1", true};
const Chord ChordF{"F-3", "F-1", false};
const Chord ChordC{"C-4", "C-2", false};
const Chord ChordG{"G-3", "G-1", false};
const Chord ChordEm{"E-3", "E-1", true};
const Chord ChordDm{"D-3", "D-2", true};
const Chord ChordE{"E-3", "E-1", false};  // the raised seventh of A minor pulls home

uint8_t ArpeggioFor(const Chord& chord) { return chord.minor ? 0x37 : 0x47; }

namespace {

// A bass figure over root, fifth (7) and octave (12), as (row, semitones, volume).
struct BassStep {
  int row, interval, volume;
};

// The bass sample is full and low; this keeps it under the kick and the lead.
constexpr int BassLevel = 40;

void PutBassFigure(Sheet& sheet, int bar, const Chord& chord, std::initializer_list<BassStep> steps) {
  const uint8_t root = NoteNumber(chord.bassRoot);
  for (const BassStep& step : steps)
    PutNote(sheet, BassChannel, bar * BarRows + step.row, Transpose(root, step.interval), Bass,
            step.volume * BassLevel / 64);
}

}  // namespace

void PutGrooveBass(Sheet& sheet, int bar, const Chord& chord) {
  PutBassFigure(sheet, bar, chord,
                {{0, 0, 64},
                 {6, 0, 40},
                 {8, 12, 52},
                 {12, 0, 46},
                 {16, 0, 62},
                 {22, 0, 40},
                 {24, 12, 52},
                 {28, 7, 46}});
}

void PutDrivingBass(Sheet& sheet, int bar, const Chord& chord) {
  PutBassFigure(sheet, bar, chord,
                {{0, 0, 64},
                 {4, 0, 42},
                 {8, 12, 56},
                 {12, 0, 44},
                 {16, 0, 62},
                 {20, 0, 42},
                 {24, 12, 56},
                 {26, 0, 38},
                 {28, 7, 50}});
}

void PutArpChords(Sheet& sheet, int channel, int bar, const Chord& chord, int level) {
  struct Pluck {
    int row, accent;
  };
  static const Pluck rhythm[] = {{0, 64},  {4, 44},  {6, 54},  {10, 44}, {12, 54},
                                 {16, 64}, {20, 44}, {22, 54}, {26, 44}, {28, 54}};
  const uint8_t root = NoteNumber(chord.root);
  const int start = bar * BarRows;
  for (const Pluck& pluck : rhythm)
    PutNote(sheet, channel, start + pluck.row, root, Arp, pluck.accent * level / 64);
  HoldArpeggio(sheet, channel, start, start + BarRows, ArpeggioFor(chord));
}

void PutPadChord(Sheet& sheet, int channel, int bar, const Chord& chord, int volume) {
  const int start = bar * BarRows;
  PutNote(sheet, channel, start, NoteNumber(chord.root), Pad, volume);
  HoldArpeggio(sheet, channel, start, start + BarRows, ArpeggioFor(chord));
}

void PutHookBar(Sheet& sheet, int bar, HookBar which, int volume, bool sung) {
  // One rhythm for every bar: dotted eighth, dotted eighth, quarter, eighth, quarter.
  static const int rows[5] = {0, 6, 12, 20, 24};
  static const char* const notes[5][5] = {
      {"E-5", "E-5", "A-5", "G-5", "E-5"},  // over Am
      {"F-5", "E-5", "C-5", "D-5", "C-5"},  // over F
      {"E-5", "E-5", "G-5", "A-5", "G-5"},  // over C
      {"D-5", "D-5", "B-4", "C-5", "D-5"},  // over G
      {"G-5", "G-5", "C-6", "B-5", "G-5"},  // over C, the climax's peak
  };
  const int start = bar * BarRows;
  for (int i = 0; i < 5; ++i) {
    const bool slide = sung && i == 2;
    // A slide keeps the note sounding: no instrument, so no new attack.
    PutNote(sheet, LeadChannel, start + rows[i], NoteNumber(notes[which][i]), slide ? 0 : Lead, volume);
    if (slide) {
      // Up to six semitones in four ticks; the later rows keep the speed from memory.
      PutEffect(sheet, LeadChannel, start + rows[i], EffectTonePorta, 0x18);
      PutEffect(sheet, LeadChannel, start + rows[i] + 1, EffectTonePorta, 0);
      PutEffect(sheet, LeadChannel, start + rows[i] + 2, EffectTonePorta, 0);
    }
  }
  if (!sung) return;
  for (int row = 16; row < 20; ++row) PutEffect(sheet, LeadChannel, start + row, EffectVibrato, 0x63);
  for (int row = 28; row < 32; ++row) PutEffect(sheet, LeadChannel, start + row, EffectVibrato, 0x63);
}

void PutWithEcho(Sheet& sheet, int channel, int echoChannel, uint8_t instrument,
                 std::initializer_list<Tone> tones, int delay, int echoVolume) {
  PutMelody(sheet, channel, instrument, 0, tones);
  for (const Tone& tone : tones)
    if (tone.row + delay < SheetRows)
      PutNote(sheet, echoChannel, tone.row + delay, NoteNumber(tone.note), instrument, echoVolume);
}

void PutDrums(Sheet& sheet, int channel, const char* line) {
  PutDrumLine(sheet, channel, line,
              {{'K', Kick, "C-4", -1},
               {'k', Kick, "C-4", 40},
               {'S', Snare, "C-4", -1},
               {'s', Snare, "C-4", 22},
               {'h', ClosedHat, "C-4", -1},
               {'o', OpenHat, "C-4", -1},
               {'C', Crash, "C-4", -1},
               // The toms drop in pitch as they ring.
               {'T', Tom, "G-4", -1, EffectPortaDown, 0x06},
               {'t', Tom, "D-4", -1, EffectPortaDown, 0x06},
               {'u', Tom, "A-3", -1, EffectPortaDown, 0x06}});
}
