// The fifteen patterns, section by section. Each pattern is two bars of the
// progression; the comment above each names its chords and what it adds.
#include "compose/sections.h"

#include "compose/instruments.h"
#include "compose/parts.h"

namespace {

// Drum lines, one string of eight rows per beat.
// clang-format off
const char* const IntroDrums =
    "K......." "........" "K......." "........" "K......." "........" "K......." "....T...";
const char* const IntroDrumsToGroove =
    "K......." "........" "K......." "........" "K......." "........" "K......." "....S.s.";
const char* const GrooveDrums =
    "K......." "S......." "K...k..." "S......." "K......." "S......." "K...k..." "S.......";
const char* const GrooveDrumsFill =
    "K......." "S......." "K...k..." "S......." "K......." "S......." "K...k..." "S.T.t.u.";
const char* const TunnelDrums =
    "K......." "S.....k." "K...k..." "S......." "K......." "S.....k." "K...k..." "S.......";
const char* const TunnelDrumsFill =
    "K......." "S.....k." "K...k..." "S......." "K......." "S.....k." "K...S.S." "SsSsTtuu";
const char* const BreakDrums =
    "K......." "........" "K......." "........" "K......." "........" "K......." "....T...";
const char* const BuildDrums =
    "K......." "........" "K......." "........" "K......." "s.s.s.s." "K.s.S.s." "S.s.SsSS";
// In the climax the hats join the kick and snare on one channel, freeing a channel for chords.
const char* const ClimaxDrums =
    "K...o..." "S...o..." "K...o.k." "S...o..." "K...o..." "S...o..." "K...o.k." "S...o.s.";
const char* const TurnDrums =
    "K...o..." "S...o..." "K...o.k." "S...o..." "K...o..." "S......." "........" "....T.t.";

const char* const OffbeatHats =
    "h...o..." "h...o..." "h...o..." "h...o..." "h...o..." "h...o..." "h...o..." "h...o...";
const char* const SixteenthHats =
    "h.h.o.h." "h.h.o.h." "h.h.o.h." "h.h.o.h." "h.h.o.h." "h.h.o.h." "h.h.o.h." "h.h.o.h.";
const char* const CrashIntoHats =
    "C...o.h." "h.h.o.h." "h.h.o.h." "h.h.o.h." "h.h.o.h." "h.h.o.h." "h.h.o.h." "h.h.o.h.";
const char* const HatsIntoFill =
    "h.h.o.h." "h.h.o.h." "h.h.o.h." "h.h.o.h." "h.h.o.h." "h.h.o.h." "h.h.o..." "........";
// clang-format on

constexpr int EchoDelay = 12;  // a dotted quarter
constexpr int BellEchoVolume = 18;

void ClearChannel(Sheet& sheet, int channel, int from, int to) {
  for (int row = from; row < to; ++row) sheet.cells[row][channel] = PatternCell{};
}

void PutBassBars(Sheet& sheet, const Chord& first, const Chord& second, bool driving) {
  (driving ? PutDrivingBass : PutGrooveBass)(sheet, 0, first);
  (driving ? PutDrivingBass : PutGrooveBass)(sheet, 1, second);
}

void PutPadBars(Sheet& sheet, const Chord& first, const Chord& second, int volume) {
  PutPadChord(sheet, BassChannel, 0, first, volume);
  PutPadChord(sheet, BassChannel, 1, second, volume);
}

// Opening: the kick, the pulsing pad and the bell hinting at the hook, with its echo.
Sheet Intro(const Chord& first, const Chord& second, const char* drums, std::initializer_list<Tone> hint) {
  Sheet sheet;
  PutDrums(sheet, DrumChannel, drums);
  PutPadBars(sheet, first, second, 36);
  PutWithEcho(sheet, PercussionChannel, LeadChannel, Bell, hint, EchoDelay, BellEchoVolume);
  return sheet;
}

// The groove: drums, hats, bass and plucked chords, no lead yet.
Sheet Groove(const Chord& first, const Chord& second, const char* drums, const char* hats) {
  Sheet sheet;
  PutDrums(sheet, DrumChannel, drums);
  PutDrums(sheet, PercussionChannel, hats);
  PutBassBars(sheet, first, second, false);
  PutArpChords(sheet, LeadChannel, 0, first, 48);
  PutArpChords(sheet, LeadChannel, 1, second, 48);
  return sheet;
}

// The tunnel: the full groove under the hook.
Sheet Tunnel(const Chord& first, const Chord& second, HookBar hookFirst, HookBar hookSecond,
             const char* drums, const char* hats) {
  Sheet sheet;
  PutDrums(sheet, DrumChannel, drums);
  PutDrums(sheet, PercussionChannel, hats);
  PutBassBars(sheet, first, second, false);
  PutHookBar(sheet, 0, hookFirst, 42, false);
  PutHookBar(sheet, 1, hookSecond, 42, false);
  return sheet;
}

// The breakdown: no bass, no hats; the kick on the half notes, the pad carrying the
// chords and the bell singing over it with its echo.
Sheet Breakdown(const Chord& first, const Chord& second, std::initializer_list<Tone> bell) {
  Sheet sheet;
  PutDrums(sheet, DrumChannel, BreakDrums);
  PutPadBars(sheet, first, second, 44);
  PutWithEcho(sheet, PercussionChannel, LeadChannel, Bell, bell, EchoDelay, BellEchoVolume);
  return sheet;
}

// The build at the breakdown's end: a snare roll, a rising bell arpeggio, and the lead
// swelling on one note into the climax.
Sheet Build() {
  Sheet sheet;
  PutDrums(sheet, DrumChannel, BuildDrums);
  PutPadBars(sheet, ChordDm, ChordE, 36);
  // clang-format off
  PutWithEcho(sheet, PercussionChannel, LeadChannel, Bell, {
      {0, "D-5"}, {8, "F-5"}, {16, "A-5"},
      {32, "B-5"}, {40, "G#5"}, {48, "E-5"}, {52, "G#5"}, {56, "B-5"}, {60, "E-6"}},
      EchoDelay, BellEchoVolume);
  // clang-format on
  ClearChannel(sheet, LeadChannel, BarRows, SheetRows);
  PutNote(sheet, LeadChannel, BarRows, NoteNumber("E-5"), Lead, 4);
  PutEffect(sheet, LeadChannel, BarRows, EffectVibrato, 0x54);
  for (int row = BarRows + 12; row < SheetRows; ++row)
    PutEffect(sheet, LeadChannel, row, EffectVibratoVolumeSlide, 0x10);
  return sheet;
}

// The climax: everything at once, the hook sung with slides and vibrato over chords.
Sheet Climax(const Chord& first, const Chord& second, HookBar hookFirst, HookBar hookSecond, bool crash) {
  Sheet sheet;
  PutDrums(sheet, DrumChannel, ClimaxDrums);
  PutArpChords(sheet, PercussionChannel, 0, first, 44);
  PutArpChords(sheet, PercussionChannel, 1, second, 44);
  if (crash) {
    // Let the crash ring for a beat before the chords come back in.
    ClearChannel(sheet, PercussionChannel, 0, 10);
    PutDrums(sheet, PercussionChannel, "C");
  }
  PutBassBars(sheet, first, second, true);
  PutHookBar(sheet, 0, hookFirst, 56, true);
  PutHookBar(sheet, 1, hookSecond, 56, true);
  return sheet;
}

// The last pattern: the climax winds down over G and jumps back to the opening.
Sheet Turn() {
  Sheet sheet = Climax(ChordC, ChordG, HookC, HookG, false);
  ClearChannel(sheet, DrumChannel, 0, SheetRows);
  PutDrums(sheet, DrumChannel, TurnDrums);
  // The chords thin out and the lead holds its last note, fading, into the opening's A minor.
  ClearChannel(sheet, PercussionChannel, BarRows, SheetRows);
  PutArpChords(sheet, PercussionChannel, 1, ChordG, 30);
  ClearChannel(sheet, LeadChannel, BarRows, SheetRows);
  PutMelody(sheet, LeadChannel, Lead, BarRows, {{0, "D-5", 56}, {6, "D-5", 52}, {12, "B-4", 52}});
  for (int row = BarRows + 12; row < BarRows + 16; ++row)
    PutEffect(sheet, LeadChannel, row, EffectVibrato, 0x63);
  for (int row = BarRows + 16; row < SheetRows; ++row)
    PutEffect(sheet, LeadChannel, row, EffectVibratoVolumeSlide, 0x01);
  ClearChannel(sheet, BassChannel, BarRows, SheetRows);
  PutNote(sheet, BassChannel, BarRows, NoteNumber(ChordG.bassRoot), Bass, 60);
  PutKeyOff(sheet, BassChannel, 56);
  PutEffect(sheet, BassChannel, 63, EffectPositionJump, 0);
  return sheet;
}

}  // namespace

std::vector<Sheet> ComposePatterns() {
  std::vector<Sheet> patterns;
  patterns.push_back(Intro(ChordAm, ChordF, IntroDrums,
                           {{0, "E-5"}, {6, "E-5"}, {12, "A-5"}, {32, "F-5"}, {38, "E-5"}, {44, "C-5"}}));
  patterns.push_back(Intro(ChordC, ChordG, IntroDrumsToGroove,
                           {{0, "E-5"}, {6, "E-5"}, {12, "G-5"}, {32, "D-5"}, {38, "D-5"}, {44, "B-4"}}));
  patterns.push_back(Groove(ChordAm, ChordF, GrooveDrums, OffbeatHats));
  patterns.push_back(Groove(ChordC, ChordG, GrooveDrumsFill, SixteenthHats));
  patterns.push_back(Tunnel(ChordAm, ChordF, HookAm, HookF, TunnelDrums, CrashIntoHats));
  patterns.push_back(Tunnel(ChordC, ChordG, HookC, HookG, TunnelDrums, SixteenthHats));
  Sheet tunnelEnd = Tunnel(ChordC, ChordG, HookC, HookG, TunnelDrumsFill, HatsIntoFill);
  PutKeyOff(tunnelEnd, LeadChannel, 62);
  patterns.push_back(tunnelEnd);
  // The bell's lines, a bar to a line.
  // clang-format off
  patterns.push_back(Breakdown(ChordF, ChordG, {
      {0, "C-6"}, {6, "A-5"}, {12, "F-5"}, {16, "G-5"}, {24, "A-5"},
      {32, "B-5"}, {38, "G-5"}, {44, "D-5"}, {48, "G-5"}, {56, "A-5"}, {60, "B-5"}}));
  patterns.push_back(Breakdown(ChordEm, ChordAm, {
      {0, "G-5"}, {6, "E-5"}, {12, "B-4"}, {16, "E-5"}, {24, "G-5"},
      {32, "A-5"}, {38, "E-5"}, {44, "C-5"}, {48, "E-5"}}));
  // Here the bell takes up the hook's rhythm.
  patterns.push_back(Breakdown(ChordF, ChordG, {
      {0, "F-5"}, {6, "E-5"}, {12, "C-5"}, {20, "D-5"}, {24, "C-5"},
      {32, "D-5"}, {38, "D-5"}, {44, "B-4"}, {52, "C-5"}, {56, "D-5"}}));
  // clang-format on
  patterns.push_back(Build());
  patterns.push_back(Climax(ChordAm, ChordF, HookAm, HookF, true));
  patterns.push_back(Climax(ChordC, ChordG, HookC, HookG, false));
  patterns.push_back(Climax(ChordC, ChordG, HookPeak, HookG, false));
  patterns.push_back(Turn());
  return patterns;
}
