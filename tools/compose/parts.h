// The musical parts the sections are built from: the chords of A minor, the bass
// lines, the arpeggiated chords and pad, the hook, and the drum kits. Each writes
// one bar (32 rows) of one channel, or a drum line of a whole pattern.
#pragma once

#include <initializer_list>

#include "compose/sheet.h"

struct Chord {
  const char* root;      // where the arpeggios and the pad play it
  const char* bassRoot;  // where the bass plays it
  bool minor;
};

extern const Chord ChordAm, ChordF, ChordC, ChordG, ChordEm, ChordDm, ChordE;

// The arpeggio param spelling the chord from its root: 0x37 minor, 0x47 major.
uint8_t ArpeggioFor(const Chord& chord);

// bar is 0 or 1: the first or second half of the pattern.
void PutGrooveBass(Sheet& sheet, int bar, const Chord& chord);
void PutDrivingBass(Sheet& sheet, int bar, const Chord& chord);
// Plucked chords in a syncopated sixteenth rhythm; level scales the accents (64 = full).
void PutArpChords(Sheet& sheet, int channel, int bar, const Chord& chord, int level);
// One pad chord held through the bar, arpeggiated on every row.
void PutPadChord(Sheet& sheet, int channel, int bar, const Chord& chord, int volume);

// The hook: four bars sharing one rhythm, over Am, F, C and G; HookPeak is the
// climax's higher answer over C.
enum HookBar { HookAm, HookF, HookC, HookG, HookPeak };
// Plain notes for the tunnel; sung adds the slide into the long note and vibrato, for the climax.
void PutHookBar(Sheet& sheet, int bar, HookBar which, int volume, bool sung);

// A melody on one channel and its echo on another, delayed and softer; echoes that
// would fall past the pattern's end are left out.
void PutWithEcho(Sheet& sheet, int channel, int echoChannel, uint8_t instrument,
                 std::initializer_list<Tone> tones, int delay, int echoVolume);

// Drum lines. Letters: K kick, k soft kick, S snare, s ghost snare, h closed hat,
// o open hat, C crash, T t u toms high to low.
void PutDrums(Sheet& sheet, int channel, const char* line);
