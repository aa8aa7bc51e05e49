// The tracker's pitch grid: finetune in sixteenths of a semitone, the nearest note of a
// period, the arpeggio's table limit, and its square-root pan law.
#include <cmath>

#include "music/oscillators.h"
#include "music/pitch.h"
#include "music/tracker_rules.h"

namespace {

constexpr int32_t HighestArpeggioSixteenths = 16 * 95 + 15;
constexpr int32_t HighestSnapNote = 119;

// The tracker's quarter sine wave, as it tabulates it: a few steps differ from |sin| * 256.
constexpr uint8_t TrackerSine[32] = {0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212,
                                     224, 235, 244, 250, 253, 255, 253, 250, 244, 235, 224,
                                     212, 197, 180, 161, 141, 120, 97,  74,  49,  24};

}  // namespace

// FastTracker 2 keeps only the top five bits of a finetune: 16 steps a semitone.
int8_t TrackerFinetune(const Player& player, int8_t finetune) {
  if (player.fineFinetune) return finetune;
  return int8_t((finetune >> 3) * 8);
}

int32_t NearestNote(int32_t period, int8_t finetune, uint16_t songFlags) {
  if (songFlags & LinearFrequencyTable) {
    const int64_t distance = int64_t(NotePeriod(0, finetune, songFlags)) - period;
    int64_t note = (distance + LinearPeriodPerNote / 2) / LinearPeriodPerNote;
    if (distance + LinearPeriodPerNote / 2 < 0) note = 0;
    return note > HighestSnapNote ? HighestSnapNote : int32_t(note);
  }
  // Amiga periods fall as notes rise: find the first note at or below period, then
  // take whichever neighbour is nearer.
  int32_t low = 0, high = HighestSnapNote;
  while (low < high) {
    const int32_t middle = (low + high) / 2;
    if (AmigaPeriod(middle, finetune) > period) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low > 0 && AmigaPeriod(low - 1, finetune) - period < period - AmigaPeriod(low, finetune)) return low - 1;
  return low;
}

int32_t ArpeggioPeriod(int32_t note, int8_t finetune, uint16_t songFlags) {
  if (songFlags & LinearFrequencyTable) {
    int32_t sixteenths = note * 16 + (finetune >> 3);
    if (sixteenths > HighestArpeggioSixteenths) sixteenths = HighestArpeggioSixteenths;
    return LinearPeriodBase - 4 * sixteenths;
  }
  return AmigaPeriod(note > 95 ? 95 : note, finetune);
}

int32_t OffsetToPeriod(int32_t period, int32_t target, uint16_t songFlags) {
  return (songFlags & LinearFrequencyTable) ? period - target : target - period;
}

int32_t TrackerSineAmplitude(int32_t phase) { return TrackerSine[phase & 31]; }

// The full amount, not rounded to steps of four periods; the period rises (the pitch falls)
// in the first half of the wave on either table.
void TrackerVibrato(Channel& channel, uint16_t songFlags) {
  const int32_t phase = channel.vibratoPosition;
  const int32_t amount = (channel.waveforms & 3) == 0 ? (channel.vibratoDepth * TrackerSineAmplitude(phase)) >> 5
                                                      : VibratoAmount(channel);
  const int32_t target = channel.vibratoPosition >= 0 ? channel.period + amount : channel.period - amount;
  channel.periodOffset = OffsetToPeriod(channel.period, target, songFlags);
  channel.updateFlags |= UpdatePitch;
  AdvanceVibrato(channel);
}

// The instrument's vibrato moves on before it bends, so its first tick already sounds
// rate steps in. The sine rises first and is rounded to whole steps of 1/64; the bend
// drops its fraction towards no bend on either side.
void TrackerAutoVibrato(Channel& channel, const Instrument& instrument, uint16_t songFlags) {
  if (instrument.vibratoDepth == 0) return;
  const int32_t p = (channel.autoVibratoPosition + instrument.vibratoRate) & 255;
  channel.autoVibratoPosition = p;
  int32_t wave = 0;
  switch (instrument.vibratoType) {
    case 0: wave = int32_t(std::lround(std::sin(double(p) * (M_PI / 128.0)) * 64.0)); break;
    case 1: wave = p < 128 ? 64 : -64; break;
    case 2: wave = (128 - ((p + 128) & 255)) >> 1; break;
    case 3: wave = (128 - ((384 - p) & 255)) >> 1; break;
    default: return;  // no waveform of that number: no auto-vibrato
  }
  int32_t depth = instrument.vibratoDepth * 256;
  if (instrument.vibratoSweep != 0 && channel.autoVibratoTicks < instrument.vibratoSweep) {
    depth = depth * channel.autoVibratoTicks / instrument.vibratoSweep;
    channel.autoVibratoTicks += 1;
  }
  const int32_t rise = wave * depth / (64 * 256);
  channel.periodOffset += OffsetToPeriod(channel.period, channel.period - rise, songFlags);
  channel.updateFlags |= UpdatePitch;
}

void SetVoiceStepUnlimited(Voice& voice, int32_t period, int32_t periodOffset, uint16_t songFlags, int32_t outputRate) {
  SetVoiceStepOfFrequency(voice, PeriodFrequency(period, periodOffset, songFlags), outputRate);
}

void SetSideTargetsSquareRoot(Voice& voice, int32_t panning, int32_t volume) {
  const int32_t p = panning < 0 ? 0 : (panning > 255 ? 255 : panning);
  voice.targetLeft = int32_t(volume * std::sqrt(double(256 - p) / 256.0));
  voice.targetRight = int32_t(volume * std::sqrt(double(p) / 256.0));
}
