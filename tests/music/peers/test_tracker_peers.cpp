// FastTracker 2's behaviours, each as a small song written as an XM file, played by the
// tracker's rules and by libopenmpt, and compared by loudness, panning and pitch.
//
// Where libopenmpt plays otherwise than FastTracker 2 the tick-by-tick tests hold the
// tracker's way and the songs here keep clear of it:
// - the volume-column slide before a delayed note (B1);
// - the new sample's volume at a delayed start (B2: libopenmpt takes the old one's);
// - a fadeout of 32767 (B10);
// - a note without an instrument number after a release (B15: libopenmpt ends the release);
// - the arpeggio's top (B26: libopenmpt stops at C-8);
// - a volume-column vibrato's bend and tremolo's volume through a row without them (B28,
//   B30), and both on a row's first tick;
// - a volume command after tremor's silence (B32: libopenmpt stays silent);
// - ECx past the speed in a row a pattern delay repeats (B44);
// - the global volume's timing (B45);
// - the pan law (B46: libopenmpt's is linear, which the panning check allows for).
// B14, B32, B33, B36, B37 and B39 are also compared in test_effects_peers.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "music/effects.h"
#include "peer_songs.h"

namespace {

constexpr double LoudnessTarget = 0.99;
constexpr double PitchTarget = 0.97;       // of the windows where either sounds
// Judged over the windows where at least one rendering sounds. With 48 such windows the share asks
// for 46.56, so 47 must agree and one may differ.
constexpr double PanningTarget = 0.97;
constexpr double PitchTolerance = 0.001;   // about a sixtieth of a semitone

// Counts semitones from 1 at C-0, since 0 in a cell means no note: C-4 is 1 + 48 = 49 and B-7 is
// 96, the last value before the key-off at 97.
constexpr uint8_t Note(int octave, int semitone = 0) { return uint8_t(1 + octave * 12 + semitone); }
constexpr uint8_t C3 = Note(3), B3 = Note(3, 11), C4 = Note(4), D4 = Note(4, 2);
constexpr uint8_t C5 = Note(5), B7 = Note(7, 11);
constexpr uint8_t Off = 97;  // the file's key-off note
constexpr uint8_t E = EffectExtended;
// Set-volume commands of the volume column run from 0x10 for 0 to 0x50 for 64, so the argument
// must stay within 0 to 64. The column's other commands are written as raw bytes in the songs,
// such as 0x6A or 0xF1.
constexpr uint8_t V(int volume) { return uint8_t(0x10 + volume); }

// What a case compares: the loudness envelope, the panning, the pitch. SkipRowStarts
// leaves out each row's first tick: libopenmpt bends the pitch and volume there by the
// vibrato and tremolo of the phase they have reached, where FastTracker 2 keeps the last
// tick's bend.
enum Checks : unsigned { Loudness = 1, Panning = 2, Pitch = 4, SkipRowStarts = 8 };

// One song and how to judge it. ExpectLikeOpenmpt builds a song with the speed and rows given
// here, lets write fill it in, and uses the behaviour text both in the printed figures and in
// failure messages.
struct PeerCase {
  const char* behaviour;
  unsigned checks;
  uint16_t speed;
  int rows;
  // A plain function pointer, so the lambdas in the tables cannot capture anything. Whatever a
  // song needs has to be made inside its own writer.
  void (*write)(PeerSong& s);
  // A song that runs through more than one pattern has to set this, because the default length
  // counts the rows of the first pattern only.
  double seconds = 0;  // 0: the pattern once
};

// The first instrument: a steady tone of about 523 Hz at C-4.
XmInstrument Tone() { return InstrumentOf(SineLoop(16)); }
// A restart hardly shows in the loudness of a steady loop, so songs that turn on one, such as
// retriggers, offsets and rogue delays, take this tone instead.
XmInstrument Falling(int frames) { return InstrumentOf(FallingTone(frames, 16)); }
XmInstrument ToneWith(uint8_t volume, uint8_t panning = 128, int8_t relativeNote = 0) {
  XmInstrument instrument = Tone();
  instrument.samples[0].volume = volume;
  instrument.samples[0].panning = panning;
  instrument.samples[0].relativeNote = relativeNote;
  return instrument;
}

// The same song silenced on the first tick of every row (a tick is 20 ms at 125 BPM).
void SilenceRowStarts(Pcm& pcm, int speed) {
  const size_t tickFrames = DefaultOutputRate / 50;
  // Steps from row start to row start, so at speed 6 it clears ticks 0, 6, 12 and so on. A speed
  // of 0 would never leave the loop.
  for (size_t tick = 0; tick * tickFrames < pcm.Frames(); tick += size_t(speed)) {
    const size_t end = std::min(pcm.Frames(), (tick + 1) * tickFrames);
    // The samples are interleaved left and right, hence the factor 2 on frame numbers. The end is
    // clamped above because a rendering may stop in the middle of a tick.
    std::fill(pcm.samples.begin() + ptrdiff_t(2 * tick * tickFrames), pcm.samples.begin() + ptrdiff_t(2 * end), 0);
  }
}

// Where each 20 ms window ends between the sides, 0 (left) to 256 (right), from the sides'
// levels in its last 5 ms by the law that made them: ours by the square-root law,
// libopenmpt's linear. libopenmpt ramps a panning change over about a tick.
std::vector<double> PanPositions(const Pcm& pcm, bool squareRootLaw) {
  // Settle is the frame where the last 5 ms begin, 15 ms into the window. Measuring only from
  // there leaves most of a panning ramp out of the levels.
  constexpr size_t Window = DefaultOutputRate / 50, Settle = Window - DefaultOutputRate / 200;
  std::vector<double> positions;
  // A remainder shorter than a whole window at the end is not measured.
  for (size_t start = 0; start + Window <= pcm.Frames(); start += Window) {
    double left = 0, right = 0;
    for (size_t i = start + Settle; i < start + Window; ++i) {
      left += double(pcm.samples[2 * i]) * pcm.samples[2 * i];
      right += double(pcm.samples[2 * i + 1]) * pcm.samples[2 * i + 1];
    }
    left = std::sqrt(left / double(Window - Settle));
    right = std::sqrt(right / double(Window - Settle));
    // Near silence the ratio of the sides would be mostly rounding noise, so such a window gets
    // -1, a value no real position can take.
    if (left + right < 64) {
      positions.push_back(-1);  // silent
    } else {
      // Undoes each law to get the same scale from both players. For position 64, a quarter of the
      // way, the square-root law gives gains of 0.866 and 0.5, and 0.25 / (0.75 + 0.25) is a
      // quarter again; the linear law gives 0.75 and 0.25, and 0.25 / 1 is the same quarter.
      positions.push_back(squareRootLaw ? 256 * right * right / (left * left + right * right)
                                        : 256 * right / (left + right));
    }
  }
  return positions;
}

// The windows where either sounds, and of those the ones panned alike within 3/32: a
// ramp still running at a window's end stays within that.
std::pair<size_t, size_t> ComparePanning(const Pcm& ours, const Pcm& openmpt) {
  const std::vector<double> a = PanPositions(ours, true), b = PanPositions(openmpt, false);
  size_t windows = 0, agreeing = 0;
  for (size_t w = 0; w < std::min(a.size(), b.size()); ++w) {
    // Silence in both says nothing about panning. Silence in only one still counts as a window
    // below and can't agree, so a note missing from one rendering lowers the share.
    if (a[w] < 0 && b[w] < 0) continue;
    ++windows;
    if (a[w] >= 0 && b[w] >= 0 && std::fabs(a[w] - b[w]) <= 24) ++agreeing;
  }
  // The order matters to the caller: first the windows compared, then those that agree.
  return {windows, agreeing};
}

// Writes the song to XM bytes once and gives the same bytes to both players, then runs the
// comparisons the case asks for. Its checks are EXPECTs, so a case that misses one target still
// reports its other figures and the cases after it still run.
void ExpectLikeOpenmpt(const PeerCase& c) {
  PeerSong s(c.speed, {Tone()}, c.rows);
  // Set before the case's writer runs, so that a song can name another tracker, as the
  // finer-finetune case of B48 does.
  s.song.tracker = "FastTracker v2.00";
  c.write(s);
  // Eight rows at speed 6 give 0.96 s, or 48 ticks. A pattern delay does not lengthen this: the
  // extra passes push later rows out of the rendering, so what a case wants heard must fall within
  // rows times speed ticks.
  const double seconds = c.seconds > 0 ? c.seconds : c.rows * c.speed * 0.02;
  const std::vector<uint8_t> module = WriteXm(s.song);
  Pcm ours = RenderOurs(module, seconds, PlayerRules::Tracker);
  Pcm openmpt;
  std::string error;
  // Our rendering is tested first, so when it is empty libopenmpt is not run and the error text
  // after the message stays blank.
  if (ours.Frames() == 0 || !RenderWithOpenmpt(module, seconds, &openmpt, &error)) {
    ADD_FAILURE() << c.behaviour << ": not rendered: " << error;
    return;
  }
  // Both renderings are masked on the same ticks, and before any comparison, so that the cleared
  // ticks are silent on both sides.
  if (c.checks & SkipRowStarts) {
    SilenceRowStarts(ours, c.speed);
    SilenceRowStarts(openmpt, c.speed);
  }
  std::string figures;
  char text[64];
  if (c.checks & Loudness) {
    const double loudness = CompareRenderings(ours, openmpt).envelopeCorrelation;
    snprintf(text, sizeof text, " loudness %.4f", loudness);
    figures += text;
    EXPECT_GE(loudness, LoudnessTarget) << c.behaviour;
  }
  if (c.checks & Panning) {
    const std::pair<size_t, size_t> panning = ComparePanning(ours, openmpt);
    snprintf(text, sizeof text, " panning %zu of %zu", panning.second, panning.first);
    figures += text;
    // Without this a song silent in both players would pass, since 0 agreeing windows out of 0
    // satisfies the share below.
    EXPECT_GT(panning.first, 0u) << c.behaviour << ": nothing sounds";
    EXPECT_GE(double(panning.second), PanningTarget * double(panning.first)) << c.behaviour;
  }
  if (c.checks & Pitch) {
    const PitchAgreement pitch = ComparePitches(ours, openmpt, PitchTolerance);
    snprintf(text, sizeof text, " pitch %zu of %zu", pitch.agreeing, pitch.windows);
    figures += text;
    EXPECT_GT(pitch.windows, 0u) << c.behaviour << ": no pitch to compare";
    EXPECT_GE(pitch.Fraction(), PitchTarget) << c.behaviour;
  }
  printf("%-72s%s\n", c.behaviour, figures.c_str());
}

TEST(TrackerRulesAgainstOpenmpt, NoteDelayAndKeyOff) {
  const PeerCase cases[] = {
      {"B1 a delayed note and its set-volume wait for the delay's tick", Loudness | Pitch, 6, 8,
       [](PeerSong& s) {
         // A cell holds note, instrument, volume column, effect and parameter, and zeros leave a
         // field empty. Here ED3 on row 2 puts the C-5 on tick 15, and ED5 on row 4 puts the last
         // note on tick 29, the final tick of its row; until then the old note and volume must go
         // on.
         s.Cell(0) = {C4, 1, V(64), 0, 0};
         s.Cell(2) = {C5, 1, V(32), E, 0xD3};
         s.Cell(4) = {C4, 1, V(16), E, 0xD5};
       }},
      // Both samples at volume 64: libopenmpt resets to the old sample's volume, not the new one's.
      {"B2 a rogue delay restarts the last note; an instrument brings its sample", Loudness | Pitch, 6, 12,
       [](PeerSong& s) {
         s.song.instruments = {Falling(30000), Falling(30000)};
         // An octave higher than the first instrument at the same note, so the pitch after row 8
         // tells whether the instrument number brought its own sample.
         s.song.instruments[1].samples[0].relativeNote = 12;
         s.Cell(0) = {C4, 1, V(40), 0, 0};
         s.Cell(4) = {0, 0, 0, E, 0xD2};
         s.Cell(8) = {0, 2, 0, E, 0xD1};
       }},
      {"B3 a delay beside a pattern delay starts in every repetition", Loudness, 6, 4,
       [](PeerSong& s) {
         s.song.instruments = {Falling(5000)};
         // EE3 on the other channel plays this row four times, which fills the 24 ticks rendered.
         // The delayed note should start on ticks 1, 7, 13 and 19.
         s.Cell(0, 0) = {C4, 1, 0, E, 0xD1};
         s.Cell(0, 1) = {0, 0, 0, E, 0xE3};
       }},
      {"B3 a delay past the speed never starts, even in a longer row", Loudness | Pitch, 6, 8,
       [](PeerSong& s) {
         s.Cell(0, 0) = {C4, 1, 0, 0, 0};
         s.Cell(2, 0) = {0, 0, V(40), 0, 0};
         // Ticks within a pass run from 0 to 5, so a delay of 6 does not come up. EE1 beside it
         // doubles the row to 12 ticks, and the C-4 at volume 40 must hold through both passes.
         s.Cell(4, 0) = {C5, 1, V(20), E, 0xD6};
         s.Cell(4, 1) = {0, 0, 0, E, 0xE1};
         s.Cell(6, 0) = {0, 0, V(50), 0, 0};
       }},
      {"B4 the volume column slides around the delayed tick", Loudness, 6, 8,
       [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0, 0, 0};
         // 0x6A slides down by 10 a tick. With the delay on tick 2, one sliding tick comes before
         // it and three after; on row 5, with 0x64 and the delay on tick 4, three come before and
         // one after.
         s.Cell(1) = {0, 1, 0x6A, E, 0xD2};
         s.Cell(4) = {C4, 1, 0, 0, 0};
         s.Cell(5) = {0, 1, 0x64, E, 0xD4};
       }},
      {"B5 a delayed key-off restarts the volume envelope", Loudness, 6, 16,
       [](PeerSong& s) {
         // The envelope is down to 0 after seven ticks, and the key-off comes 14 ticks into the
         // first note and 16 into the second. Any sound after it can only come from the envelope
         // starting over.
         s.song.instruments[0].volumeEnvelope = {{0, 64}, {7, 0}};
         s.song.instruments[0].volumeEnvelopeFlags = EnvelopeOn;
         s.Cell(0) = {C4, 1, 0, 0, 0};
         s.Cell(2) = {Off, 0, 0, E, 0xD2};
         s.Cell(8) = {C4, 1, 0, 0, 0};
         s.Cell(10) = {Off, 0, 0, E, 0xD4};
       }},
      {"B5 without an envelope a delayed key-off leaves a silent, unreleased note", Loudness, 6, 16,
       [](PeerSong& s) {
         s.song.instruments[0].fadeout = 1024;
         s.Cell(0) = {C4, 1, 0, 0, 0};
         s.Cell(9) = {Off, 0, 0, E, 0xD5};
         // Brings the note back on the row after the key-off. Had that key-off released it, the
         // fadeout of 1024 would take it from 32768 to nothing in 32 ticks, within the 36 that are
         // left.
         s.Cell(10) = {0, 0, V(64), 0, 0};
       }},
      {"B6 portamento ticks keep the old target around a delayed note", Pitch, 6, 6,
       [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0, 0, 0};
         // 0xF1 moves about a semitone a tick, so five ticks leave the slide well short of C-3. On
         // the next row the direction of the pitch before tick 4 tells whether it still aims there
         // or already at C-5.
         s.Cell(1) = {C3, 1, 0xF1, 0, 0};
         s.Cell(2) = {C5, 1, 0xFF, E, 0xD4};
       }},
      {"B7 a note without an instrument number after a key-off is silent", Loudness, 6, 12,
       [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0, 0, 0};
         s.Cell(2) = {Off, 0, 0, 0, 0};
         // The key-off has set the volume to 0 for want of an envelope, and a note alone does not
         // raise it. The instrument number on row 8 brings the sample's volume back.
         s.Cell(4) = {C5, 0, 0, 0, 0};
         s.Cell(8) = {C4, 1, 0, 0, 0};
       }},
      {"B8 a key-off with an instrument number takes the playing sample's panning", Panning, 6, 12,
       [](PeerSong& s) {
         s.song.instruments = {ToneWith(64, 0), ToneWith(64, 255)};
         s.song.instruments[0].fadeout = 1024;
         // Moves the note to the right, away from its own sample's panning of 0. After the key-off
         // a jump to the left then points to the playing sample, while staying right would mean
         // instrument 2's 255 or no change.
         s.Cell(0) = {C4, 1, 0, EffectSetPanning, 0xFF};
         s.Cell(2) = {Off, 2, 0, 0, 0};
       }},
      {"B9 K00 ignores the note beside it and fades from the column's volume", Loudness | Pitch, 6, 12,
       [](PeerSong& s) {
         s.song.instruments = {Tone(), ToneWith(48, 128, 12)};
         s.song.instruments[0].fadeout = 1024;
         s.Cell(0) = {C4, 1, 0, 0, 0};
         // Taking up either the C-5 or instrument 2, which sounds an octave higher, would show in
         // the pitch. The fade starts from 32 and lasts 32 ticks, inside the 48 that remain.
         s.Cell(4) = {C5, 2, V(32), EffectKeyOff, 0};
       }},
      {"B9 Kxx counts the ticks of a row that a pattern delay repeats", Loudness, 6, 8,
       [](PeerSong& s) {
         XmInstrument& instrument = s.song.instruments[0];
         // The sustain holds the level at 32 until the release, after which it climbs to 56 before
         // it falls. That rise marks the tick of the key-off in the loudness.
         instrument.volumeEnvelope = {{0, 64}, {4, 32}, {12, 56}, {20, 0}};
         instrument.volumeEnvelopeFlags = EnvelopeOn | EnvelopeSustain;
         instrument.volumeSustainPoint = 1;
         // Tick 8 lies beyond one six-tick pass, so it is only met if counting goes on into the
         // repetitions, where it is the second pass's tick 2. K03 on row 4 falls within the first
         // pass.
         s.Cell(0, 0) = {C4, 1, 0, EffectKeyOff, 0x08};
         s.Cell(0, 1) = {0, 0, 0, E, 0xE2};
         s.Cell(4, 0) = {C4, 1, 0, EffectKeyOff, 0x03};
         s.Cell(4, 1) = {0, 0, 0, E, 0xE1};
       }},
      {"B11 the volume envelope resumes from its sustain point after a key-off", Loudness, 3, 12,
       [](PeerSong& s) {
         XmInstrument& instrument = s.song.instruments[0];
         instrument.volumeEnvelope = {{0, 64}, {2, 0}};
         instrument.volumeEnvelopeFlags = EnvelopeOn | EnvelopeSustain;
         s.Cell(0) = {C4, 1, 0, 0, 0};
         s.Cell(1) = {Off, 0, 0, 0, 0};
         s.Cell(4) = {C4, 1, 0, 0, 0};
         s.Cell(7) = {Off, 0, 0, 0, 0};
       }},
      // The loop turns every 8 ticks from tick 16, also on the key-off's tick 64.
      {"an envelope of one point holds its value and fades after a key-off", Loudness | Panning, 6, 16,
       [](PeerSong& s) {
         s.song.instruments = {Tone(), Tone()};
         s.song.instruments[0].volumeEnvelope = {{0, 40}};
         s.song.instruments[0].volumeEnvelopeFlags = EnvelopeOn;
         s.song.instruments[0].fadeout = 700;
         // A panning point of 10 is below the envelope's centre of 32, so the second note is held
         // left of the middle.
         s.song.instruments[1].panningEnvelope = {{0, 10}};
         s.song.instruments[1].panningEnvelopeFlags = EnvelopeOn;
         s.Cell(0) = {C4, 1, 0, 0, 0};
         s.Cell(4) = {Off, 0, 0, 0, 0};
         s.Cell(10) = {C4, 2, 0, 0, 0};
       }},
      {"a released note leaves the loop that ends at its sustain point", Loudness, 4, 24,
       [](PeerSong& s) {
         XmInstrument& instrument = s.song.instruments[0];
         // While held, the note swings between 24 and 40 as the loop runs from tick 8 to tick 16.
         // Once released it must pass the loop's end and drop from 40 to 0 over eight ticks
         // instead of turning back.
         instrument.volumeEnvelope = {{0, 64}, {8, 24}, {16, 40}, {24, 0}};
         instrument.volumeEnvelopeFlags = EnvelopeOn | EnvelopeSustain | EnvelopeLoop;
         instrument.volumeSustainPoint = 2;
         instrument.volumeLoopStart = 1;
         instrument.volumeLoopEnd = 2;
         s.Cell(0) = {C4, 1, 0, 0, 0};
         s.Cell(16) = {Off, 0, 0, 0, 0};
       }},
      {"B12 a panning envelope waiting at its sustain point never lets go", Panning, 3, 12,
       [](PeerSong& s) {
         XmInstrument& instrument = s.song.instruments[0];
         // A level volume envelope keeps the note audible after the key-off, which would otherwise
         // set its volume to 0 and leave no panning to measure.
         instrument.volumeEnvelope = {{0, 64}, {200, 64}};
         instrument.volumeEnvelopeFlags = EnvelopeOn;
         instrument.panningEnvelope = {{0, 0}, {4, 64}, {8, 0}};
         instrument.panningEnvelopeFlags = EnvelopeOn | EnvelopeSustain;
         instrument.panningSustainPoint = 1;
         s.Cell(0) = {C4, 1, 0, 0, 0};
         // Tick 6, two ticks after the panning envelope reached its sustain point at the far
         // right. If it let go, the sound would cross to the left within four ticks.
         s.Cell(2) = {Off, 0, 0, 0, 0};
       }},
  };
  for (const PeerCase& c : cases) ExpectLikeOpenmpt(c);
}

TEST(TrackerRulesAgainstOpenmpt, InstrumentNumbersAndSampleOffset) {
  const PeerCase cases[] = {
      {"B15 a note after an instrument change: the new sample, the volume kept", Loudness | Pitch, 6, 16,
       [](PeerSong& s) {
         // The first instrument sounds a fifth higher, so the pitch on row 8 shows which sample
         // the bare note took, and the volume of 32 set on row 6 shows whether the level was kept.
         s.song.instruments = {ToneWith(64, 128, 7), Tone()};
         s.Cell(0) = {C4, 2, 0, 0, 0};
         s.Cell(4) = {0, 1, 0, 0, 0};
         s.Cell(6) = {0, 0, V(32), 0, 0};
         s.Cell(8) = {C4, 0, 0, 0, 0};
         s.Cell(12) = {C5, 0, 0, 0, 0};
       }},
      {"B16 portamento with an instrument number aims by the playing sample", Pitch, 6, 8,
       [](PeerSong& s) {
         s.song.instruments = {Tone(), ToneWith(64, 128, 12)};
         s.Cell(0) = {C4, 1, 0, 0, 0};
         s.Cell(1) = {C5, 2, 0, EffectTonePorta, 0x08};
       }},
      {"B16 a portamento's instrument number leaves the next note's instrument", Pitch, 6, 8,
       [](PeerSong& s) {
         // Its cycle of 32 frames is twice as long, an octave lower at the same note. The pitch of
         // the bare notes on rows 3 and 6 therefore tells which instrument each one took.
         s.song.instruments = {Tone(), InstrumentOf(SineLoop(32))};
         s.Cell(0) = {C4, 1, 0, 0, 0};
         s.Cell(1) = {D4, 2, 0, EffectTonePorta, 0x20};
         s.Cell(3) = {Note(4, 5), 0, 0, 0, 0};
         s.Cell(5) = {0, 2, 0, 0, 0};
         s.Cell(6) = {Note(4, 6), 0, 0, 0, 0};
       }},
      {"B17 an offset at or past the end is silent, and the portamento after it", Loudness, 6, 24,
       [](PeerSong& s) {
         s.song.instruments = {InstrumentOf(SineLoop(16, 736)), InstrumentOf(SineLoop(16, 257)),
                               InstrumentOf(SineLoop(16, 256))};
         s.Cell(0) = {C4, 1, 0, 0, 0};
         s.Cell(4) = {C4, 1, 0, EffectSampleOffset, 0x99};
         s.Cell(8) = {C4, 1, 0, EffectTonePorta, 0xFF};
         // Offset 01 is frame 256: the last frame of this 257-frame sample, but already the end of
         // the 256-frame one on row 16. Offset 99 on row 4 is frame 39168, far past the 736 of the
         // first.
         s.Cell(12) = {C4, 2, 0, EffectSampleOffset, 0x01};
         s.Cell(16) = {C4, 3, 0, EffectSampleOffset, 0x01};
         s.Cell(20) = {C4, 2, 0, 0, 0};
       }},
      {"B17 an offset past a loop's end is silent, one before it plays", Loudness, 6, 12,
       [](PeerSong& s) {
         XmSample sample = SineLoop(16, 1000);
         // The loop ends at frame 500. Offset 01, frame 256, lies before that; offset 03, frame
         // 768, lies past it although the sample itself has 1000 frames.
         sample.loopStart = 100;
         sample.loopLength = 400;
         s.song.instruments = {InstrumentOf(sample)};
         s.Cell(0) = {C4, 1, 0, EffectSampleOffset, 0x01};
         s.Cell(4) = {C4, 1, 0, EffectSampleOffset, 0x03};
         s.Cell(8) = {C4, 1, 0, 0, 0};
       }},
      {"a note faded out is over: an instrument number does not bring it back", Loudness, 6, 16,
       [](PeerSong& s) {
         XmInstrument& instrument = s.song.instruments[0];
         instrument.volumeEnvelope = {{0, 64}, {200, 64}};
         instrument.volumeEnvelopeFlags = EnvelopeOn;
         // At 2000 a tick the fade uses up its 32768 in 17 ticks. Row 3 comes 12 ticks after the
         // first release, with the note still sounding, while the portamento on row 12 comes 18
         // ticks after the second, when it is over.
         instrument.fadeout = 2000;
         s.Cell(0) = {C4, 1, 0, 0, 0};
         s.Cell(1) = {Off, 0, 0, 0, 0};
         s.Cell(3) = {0, 1, 0, 0, 0};
         s.Cell(6) = {0, 1, 0, 0, 0};
         s.Cell(8) = {C4, 1, 0, 0, 0};
         s.Cell(9) = {Off, 0, 0, 0, 0};
         s.Cell(12) = {C4 + 5, 1, 0, EffectTonePorta, 0x10};
       }},
      {"B18 an offset beside a volume-column portamento leaves no memory", Loudness, 6, 32,
       [](PeerSong& s) {
         s.song.instruments = {Falling(60000)};
         s.Cell(0) = {C4, 1, 0, 0, 0};
         s.Cell(8) = {B3, 1, 0xF9, EffectSampleOffset, 0x79};
         // With nothing remembered, 900 starts the sample at its beginning. A remembered 0x79
         // would start it at frame 30976, about halfway through.
         s.Cell(24) = {B3, 1, 0, EffectSampleOffset, 0x00};
       }},
  };
  for (const PeerCase& c : cases) ExpectLikeOpenmpt(c);
}

TEST(TrackerRulesAgainstOpenmpt, PortamentoArpeggioAndVibrato) {
  const PeerCase cases[] = {
      {"B19 after reaching its target a portamento clamps back at once", Pitch, 6, 10,
       [](PeerSong& s) {
         s.Cell(0) = {B3, 1, 0, 0, 0};
         s.Cell(1) = {C4, 0, 0, EffectTonePorta, 0x01};
         s.Cell(4) = {0, 0, 0, EffectPortaDown, 0x02};
         s.Cell(6) = {0, 0, 0, EffectTonePorta, 0x00};
       }},
      {"B20 Mx beside 3xx slides twice a tick at the column's speed", Pitch, 6, 6,
       [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0, 0, 0};
         // 0xF2 is about two semitones a step, so two steps a tick cover the octave in three
         // ticks. At the effect's own 0xFF a single tick would do.
         s.Cell(1) = {C3, 1, 0xF2, EffectTonePorta, 0xFF};
       }},
      {"B22 glissando snaps the portamento's pitch to semitones", Pitch, 6, 8,
       [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0, E, 0x31};
         // A quarter of a semitone a tick adds up to 1.25 semitones over the row's five sliding
         // ticks, so the pitch heard should hold and then step.
         s.Cell(1) = {C5, 0, 0, EffectTonePorta, 0x04};
       }},
      {"B24 arpeggio at speed 6 plays base, +y, +x", Pitch, 6, 8,
       [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0, EffectArpeggio, 0x37};
         // Over the six ticks 0x37 gives 0, +7, +3, 0, +7, +3 semitones.
         for (int row = 1; row < 8; ++row) s.Cell(row) = {0, 0, 0, EffectArpeggio, 0x37};
       }},
      {"B24 arpeggio at speed 19 reads past its table", Pitch, 19, 4,
       [](PeerSong& s) {
         // FastTracker 2 looks up its 16-entry arpeggio table by the ticks left in the row, so at
         // speed 19 ticks 1 to 3, with 18, 17 and 16 left, fall beyond its end.
         s.Cell(0) = {C4, 1, 0, EffectArpeggio, 0x37};
         for (int row = 1; row < 4; ++row) s.Cell(row) = {0, 0, 0, EffectArpeggio, 0x37};
       }},
      {"B25 arpeggio after a portamento is in tune with the nearest semitone", Pitch, 6, 6,
       [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0, 0, 0};
         // Five ticks at 5/16 of a semitone stop 25/16 above C-4, between two notes, so the
         // arpeggio that follows has something to round.
         s.Cell(1) = {D4, 0, 0, EffectTonePorta, 0x05};
         for (int row = 2; row < 5; ++row) s.Cell(row) = {0, 0, 0, EffectArpeggio, 0x47};
       }},
      {"B27 the pitch returns to the base after arpeggio rows", Pitch, 6, 8,
       [](PeerSong& s) {
         // The last tick of an arpeggio row at speed 6 stands at +x, here 4 semitones up. The
         // empty row 1, and row 3 with a different effect, show whether the pitch comes back down.
         s.Cell(0) = {C4, 1, 0, EffectArpeggio, 0x47};
         s.Cell(2) = {0, 0, 0, EffectArpeggio, 0x4C};
         s.Cell(3) = {0, 0, 0, EffectVolumeSlide, 0x01};
       }},
      {"B29 both columns' vibratos advance the phase", Pitch | SkipRowStarts, 6, 8,
       [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0xB8, EffectVibrato, 0x44};
         // Zero nibbles keep what was set before: 0x40 repeats the speed and leaves the depth, and
         // 0x00 from row 4 on leaves both.
         for (int row = 1; row < 4; ++row) s.Cell(row) = {0, 0, 0xB8, EffectVibrato, 0x40};
         for (int row = 4; row < 8; ++row) s.Cell(row) = {0, 0, 0xB4, EffectVibrato, 0x00};
       }},
      {"Amiga periods, finetunes and arpeggio notes from the tracker's table", Pitch, 6, 16,
       [](PeerSong& s) {
         // Clears the flag for linear periods, which puts the song on Amiga periods.
         s.song.flags = 0;
         s.song.instruments = {Tone(), Tone()};
         s.song.instruments[1].samples[0].finetune = -56;
         const uint8_t notes[] = {C4, Note(4, 7), Note(4, 11), Note(5, 4), C3, Note(6, 7)};
         for (int row = 0; row < 6; ++row) s.Cell(row) = {notes[row], uint8_t(1 + row % 2), 0, 0, 0};
         s.Cell(8) = {Note(4, 2), 1, 0, EffectArpeggio, 0x47};
         for (int row = 9; row < 16; ++row) s.Cell(row) = {0, 0, 0, EffectArpeggio, 0x47};
       }},
      {"B48 a FastTracker 2 file tunes by sixteenths of a semitone", Pitch, 6, 4,
       [](PeerSong& s) {
         // In sixteenths of a semitone -28/128 is -3.5, between two steps. Rounding it shifts the
         // pitch by 1/32 of a semitone, about 0.18 percent, which is more than PitchTolerance lets
         // pass.
         s.song.instruments[0].samples[0].finetune = -28;
         s.Cell(0) = {C4, 1, 0, 0, 0};
       }},
      {"B48 an older OpenMPT file keeps the finer finetune", Pitch, 6, 4,
       [](PeerSong& s) {
         s.song.tracker = "OpenMPT 1.20.01.00";
         s.song.instruments[0].samples[0].finetune = -28;
         s.Cell(0) = {C4, 1, 0, 0, 0};
       }},
      {"B49 a note past the range after its relative note is ignored", Loudness | Pitch, 6, 8,
       [](PeerSong& s) {
         s.song.instruments = {Tone(), ToneWith(32, 128, 24)};
         s.Cell(0) = {C4, 1, 0, 0, 0};
         s.Cell(2) = {0, 0, V(24), 0, 0};
         // B-7 raised by this sample's 24 semitones would be B-9, outside the range, so the C-4
         // has to keep sounding.
         s.Cell(4) = {B7, 2, 0, 0, 0};
       }},
  };
  for (const PeerCase& c : cases) ExpectLikeOpenmpt(c);
}

TEST(TrackerRulesAgainstOpenmpt, VolumePanningAndRetrigger) {
  const PeerCase cases[] = {
      {"the instrument's vibrato, each waveform, sweeping in", Pitch, 6, 16,
       [](PeerSong& s) {
         s.song.instruments = {Tone(), Tone(), Tone()};
         const uint8_t kinds[] = {0, 1, 3};
         for (size_t i = 0; i < 3; ++i) {
           XmInstrument& instrument = s.song.instruments[i];
           instrument.vibratoType = kinds[i];
           // Sweeps of 0, 20 and 40 ticks. The third note has only the 30 ticks of rows 11 to 15,
           // so it is heard while its vibrato is still growing.
           instrument.vibratoSweep = uint8_t(i * 20);
           instrument.vibratoDepth = 8;
           instrument.vibratoRate = 12;
         }
         s.Cell(0) = {C4, 1, 0, 0, 0};
         s.Cell(6) = {C4, 2, 0, 0, 0};
         s.Cell(11) = {C4, 3, 0, 0, 0};
       }},
      {"B30 tremolo leaves its last volume after its rows", Loudness | SkipRowStarts, 6, 12,
       [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0, EffectTremolo, 0x4C};
         for (int row = 1; row < 4; ++row) s.Cell(row) = {0, 0, 0, EffectTremolo, 0x00};
         s.Cell(8) = {0, 0, 0, EffectVolumeSlide, 0x02};
       }},
      {"B31 the ramp tremolo's sign follows the vibrato's phase", Loudness | SkipRowStarts, 6, 12,
       [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0, E, 0x71};
         // Speed 8 with depth 0 moves the vibrato's phase without bending the pitch. Five ticks
         // bring it to 40 of 64 steps, in the second half of its cycle, where the sign is reversed
         // for the tremolo rows that follow.
         s.Cell(1) = {0, 0, 0, EffectVibrato, 0x80};
         for (int row = 2; row < 12; ++row) s.Cell(row) = {0, 0, 0, EffectTremolo, 0x38};
       }},
      {"EC0 cuts the note at once", Loudness, 6, 12,
       [](PeerSong& s) {
         s.song.instruments = {Falling(20000)};
         s.Cell(0) = {C4, 1, 0, 0, 0};
         s.Cell(2) = {C4, 1, 0, E, 0xC0};
         s.Cell(4) = {C4, 1, 0, E, 0xC2};
         s.Cell(8) = {C4, 1, 0, 0, 0};
       }},
      {"E8x pans in steps of 17", Panning, 6, 12,
       [](PeerSong& s) {
         // The three parameters stand for positions 8 × 17 = 136, 3 × 17 = 51 and 15 × 17 = 255,
         // so F reaches the far right.
         s.Cell(0) = {C4, 1, 0, E, 0x88};
         s.Cell(4) = {0, 0, 0, E, 0x83};
         s.Cell(8) = {0, 0, 0, E, 0x8F};
       }},
      {"B34 a volume-column slide left by 0 pans hard left from tick 1", Panning, 4, 12,
       [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0xD0, 0, 0};
         // Back to the middle, 8 × 16 = 128, so that the slide right by 4 on row 5 has a known
         // start: three ticks take it to 140.
         s.Cell(4) = {0, 0, 0xC8, 0, 0};
         s.Cell(5) = {0, 0, 0xE4, 0, 0};
         s.Cell(8) = {0, 0, 0xD0, EffectPanningSlide, 0x50};
       }},
      {"B35 the volume column's Cx pans to x times 16", Panning, 6, 12,
       [](PeerSong& s) {
         s.Cell(0) = {C4, 1, 0xCF, 0, 0};
         s.Cell(4) = {0, 0, 0xC0, 0, 0};
         s.Cell(8) = {0, 0, 0xC5, 0, 0};
       }},
      {"B38 Hxy keeps a memory for each channel", Loudness, 6, 12,
       [](PeerSong& s) {
         s.Cell(0, 0) = {C4, 1, 0, EffectGlobalVolumeSlide, 0x04};
         s.Cell(0, 1) = {C5, 1, 0, 0, 0};
         for (int row = 1; row < 4; ++row) s.Cell(row, 0) = {0, 0, 0, EffectGlobalVolumeSlide, 0x00};
         for (int row = 4; row < 8; ++row) s.Cell(row, 1) = {0, 0, 0, EffectGlobalVolumeSlide, 0x00};
       }},
      {"B40 Rxy volume codes 6 and 14 truncate", Loudness, 6, 12,
       [](PeerSong& s) {
         s.song.instruments = {Falling(40000)};
         s.Cell(0) = {C4, 1, 0, EffectMultiRetrig, 0x62};
         for (int row = 1; row < 4; ++row) s.Cell(row) = {0, 0, 0, EffectMultiRetrig, 0x00};
         // Starts low, where dropped fractions weigh most: half as much again takes 6 to 9, then
         // 13.5 becomes 13 and 19.5 becomes 19.
         s.Cell(6) = {C4, 1, V(6), EffectMultiRetrig, 0xE2};
         for (int row = 7; row < 12; ++row) s.Cell(row) = {0, 0, 0, EffectMultiRetrig, 0x00};
       }},
      {"B41 E9x retriggers on multiples of x, E90 once on tick 0", Loudness, 6, 12,
       [](PeerSong& s) {
         s.song.instruments = {Falling(6000)};
         s.Cell(0) = {C4, 1, 0, E, 0x92};
         s.Cell(2) = {0, 0, V(32), E, 0x90};
         s.Cell(4) = {C4, 1, 0, E, 0x93};
         s.Cell(6) = {0, 0, V(20), E, 0x93};
         s.Cell(8) = {0, 1, 0, E, 0x90};
       }},
      {"B47 Lxx moves the panning envelope only beside a sustained volume envelope", Panning, 6, 16,
       [](PeerSong& s) {
         s.song.instruments = {Tone(), Tone()};
         for (XmInstrument& instrument : s.song.instruments) {
           // Crosses from left to right in 96 ticks, so the position tells where the envelope
           // stands. L30 is tick 48, the middle: a note that begins at the far left was not moved,
           // one that begins in the centre was.
           instrument.panningEnvelope = {{0, 0}, {96, 64}};
           instrument.panningEnvelopeFlags = EnvelopeOn;
         }
         s.song.instruments[1].volumeEnvelope = {{0, 64}, {10, 64}};
         s.song.instruments[1].volumeEnvelopeFlags = EnvelopeOn | EnvelopeSustain;
         s.song.instruments[1].volumeSustainPoint = 1;
         s.Cell(0) = {C4, 1, 0, EffectEnvelopePosition, 0x30};
         s.Cell(8) = {C4, 2, 0, EffectEnvelopePosition, 0x30};
       }},
  };
  for (const PeerCase& c : cases) ExpectLikeOpenmpt(c);
}

TEST(TrackerRulesAgainstOpenmpt, PatternFlow) {
  const PeerCase cases[] = {
      // Each row its own note, so the pitch follows the rows played.
      {"B42 a pattern loop's row carries into the next pattern", Pitch, 3, 16,
       [](PeerSong& s) {
         s.song.orders = {0, 1};
         s.song.patterns.resize(2);
         s.song.patterns[1].rows = 16;
         for (int row = 0; row < 16; ++row) {
           s.Cell(row, 0, 0) = {uint8_t(C4 + row), 1, 0, 0, 0};
           s.Cell(row, 0, 1) = {uint8_t(C3 + row), 1, 0, 0, 0};
         }
         s.Cell(12, 0, 0) = {uint8_t(C4 + 12), 1, 0, E, 0x60};
         s.Cell(15, 1, 0) = {0, 0, 0, EffectPatternBreak, 0x00};
         // Loops back twice with no E60 in this pattern. The row it returns to is 12, marked in
         // the first pattern on the same channel.
         s.Cell(3, 0, 1) = {uint8_t(C3 + 3), 1, 0, E, 0x62};
       },
       72 * 3 * 0.02},
      // FastTracker 2 plays an empty row first; libopenmpt does not, and neither do we.
      {"B43 a break to a row the next pattern lacks plays its first row", Loudness | Pitch, 6, 4,
       [](PeerSong& s) {
         s.song.orders = {0, 1};
         s.song.patterns.resize(2);
         s.song.patterns[1].rows = 8;
         s.Cell(0) = {C4, 1, 0, 0, 0};
         // The parameter is read as decimal digits, so 0x10 means row 10, and the next pattern has
         // rows 0 to 7 only. One pass is 3 + 8 = 11 rows, and the 22 rendered take in the restart
         // as well.
         s.Cell(2) = {0, 0, 0, EffectPatternBreak, 0x10};
         s.Cell(0, 0, 1) = {C5, 1, V(40), 0, 0};
         s.Cell(4, 0, 1) = {C3, 1, 0, 0, 0};
       },
       22 * 6 * 0.02},
      {"B44 the tick effects run on every repetition of a delayed row", Loudness | Pitch, 6, 8,
       [](PeerSong& s) {
         // Slides up by 2 a tick. EE2 makes three passes of the row, and the volume has to go on
         // climbing through all of them instead of stopping after the first.
         s.Cell(0, 0) = {C4, 1, V(8), EffectVolumeSlide, 0x20};
         s.Cell(0, 1) = {0, 0, 0, E, 0xE2};
         s.Cell(4, 0) = {C4, 1, 0, EffectArpeggio, 0x37};
         s.Cell(4, 1) = {0, 0, 0, E, 0xE1};
       }},
  };
  for (const PeerCase& c : cases) ExpectLikeOpenmpt(c);
}

}  // namespace
