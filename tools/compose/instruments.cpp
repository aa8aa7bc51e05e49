// The instruments: each sample with the volume envelope, fadeout, auto-vibrato and,
// for the pad, the panning envelope that give it its shape over time. Envelope
// positions are ticks; at speed 3 a row is three ticks and a beat twenty-four.
#include "compose/instruments.h"

#include <initializer_list>

#include "compose/sounds.h"

namespace {

struct Envelope {
  std::initializer_list<EnvelopePoint> points;
  uint8_t flags = 0;  // EnvelopeOn, EnvelopeSustain, EnvelopeLoop
  uint8_t sustain = 0, loopStart = 0, loopEnd = 0;
};

XmInstrument MakeInstrument(const char* name, XmSample sample, const Envelope& volume, uint16_t fadeout) {
  XmInstrument instrument;
  instrument.name = name;
  instrument.samples.push_back(std::move(sample));
  instrument.volumeEnvelope.assign(volume.points.begin(), volume.points.end());
  instrument.volumeEnvelopeFlags = volume.flags;
  instrument.volumeSustainPoint = volume.sustain;
  instrument.volumeLoopStart = volume.loopStart;
  instrument.volumeLoopEnd = volume.loopEnd;
  instrument.fadeout = fadeout;
  return instrument;
}

void SetPanningEnvelope(XmInstrument& instrument, const Envelope& panning) {
  instrument.panningEnvelope.assign(panning.points.begin(), panning.points.end());
  instrument.panningEnvelopeFlags = panning.flags;
  instrument.panningSustainPoint = panning.sustain;
  instrument.panningLoopStart = panning.loopStart;
  instrument.panningLoopEnd = panning.loopEnd;
}

void SetAutoVibrato(XmInstrument& instrument, uint8_t sweep, uint8_t depth, uint8_t rate) {
  instrument.vibratoType = 0;  // sine
  instrument.vibratoSweep = sweep;
  instrument.vibratoDepth = depth;
  instrument.vibratoRate = rate;
}

constexpr uint8_t Decaying = EnvelopeOn;
constexpr uint8_t Held = EnvelopeOn | EnvelopeSustain;
constexpr uint8_t Looping = EnvelopeOn | EnvelopeLoop;

}  // namespace

std::vector<XmInstrument> MakeInstruments() {
  std::vector<XmInstrument> set;
  set.push_back(MakeInstrument("kick", MakeKickSample(),
                               {{{0, 64}, {2, 58}, {6, 30}, {10, 12}, {16, 3}, {22, 0}}, Decaying}, 0));
  set.push_back(MakeInstrument("snare", MakeSnareSample(),
                               {{{0, 64}, {2, 48}, {6, 26}, {12, 10}, {18, 3}, {24, 0}}, Decaying}, 0));
  // The closed hat's decay is in its sample, which ends by itself.
  set.push_back(MakeInstrument("closed hat", MakeClosedHatSample(), {}, 0));
  set.push_back(MakeInstrument("open hat", MakeOpenHatSample(),
                               {{{0, 64}, {3, 44}, {8, 24}, {14, 9}, {22, 0}}, Decaying}, 0));
  set.push_back(MakeInstrument("crash", MakeCrashSample(),
                               {{{0, 64}, {6, 46}, {20, 28}, {44, 13}, {80, 4}, {120, 0}}, Decaying}, 800));
  set.push_back(
      MakeInstrument("tom", MakeTomSample(), {{{0, 64}, {4, 42}, {10, 20}, {18, 7}, {26, 0}}, Decaying}, 0));
  // Held until released, then a short fall and a quick fadeout.
  set.push_back(
      MakeInstrument("bass", MakeBassSample(), {{{0, 64}, {4, 52}, {12, 44}, {18, 0}}, Held, 2}, 2400));
  set.push_back(MakeInstrument("arp", MakeArpSample(),
                               {{{0, 64}, {3, 42}, {8, 30}, {14, 24}, {20, 0}}, Held, 3}, 1600));
  XmInstrument lead = MakeInstrument("lead", MakeLeadSample(),
                                     {{{0, 24}, {1, 64}, {5, 54}, {10, 50}, {18, 0}}, Held, 3}, 1200);
  SetAutoVibrato(lead, 20, 6, 22);  // grows in over the first beat of a held note
  set.push_back(lead);
  set.push_back(MakeInstrument("bell", MakeBellSample(),
                               {{{0, 64}, {4, 46}, {12, 30}, {28, 15}, {52, 5}, {76, 0}}, Decaying}, 600));
  // Swells in, then pulses in eighth notes (a twelve-tick loop) until released.
  XmInstrument pad =
      MakeInstrument("pad", MakePadSample(), {{{0, 8}, {12, 64}, {18, 30}, {24, 64}}, Looping, 0, 1, 3}, 500);
  // Drifts slowly from side to side, a loop of six beats.
  SetPanningEnvelope(pad, {{{0, 32}, {36, 46}, {108, 18}, {144, 32}}, Looping, 0, 0, 3});
  SetAutoVibrato(pad, 40, 3, 14);
  set.push_back(pad);
  return set;
}
