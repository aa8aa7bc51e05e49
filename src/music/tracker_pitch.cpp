// The tracker's pitch: finetune in sixteenths of a semitone, its own Amiga periods, the
// nearest note of a period, the arpeggio's table limit, vibrato and the instrument's
// auto-vibrato, the unrounded step of a period, and the square-root pan law.
#include <cmath>

#include "music/oscillators.h"
#include "music/pitch.h"
#include "music/tracker_rules.h"

namespace {

constexpr int32_t HighestArpeggioSixteenths = 16 * 95 + 15;
constexpr int32_t HighestSnapNote = 119;
constexpr double Pi = 3.14159265358979323846;

// The tracker's Amiga periods of octave 4 in sixteenths of a semitone, from C-4 a whole
// semitone flat (finetune -128) to B-4 at +120; other octaves halve or double them.
// Measured in libopenmpt's renders of files that name FastTracker 2, every step of every
// semitone: the tracker's table is not an even 2^(1/12) grid (G-4 is 1140, where
// 1712 * 2^(-7/12) is 1142.7).
constexpr uint16_t TrackerAmigaPeriods[16 * 13] = {
    1814, 1807, 1800, 1794, 1788, 1781, 1774, 1768, 1762, 1756, 1750, 1743, 1736, 1730, 1724, 1718,
    1712, 1706, 1700, 1694, 1688, 1682, 1676, 1670, 1664, 1658, 1652, 1646, 1640, 1634, 1628, 1622,
    1616, 1610, 1604, 1598, 1592, 1587, 1582, 1576, 1570, 1564, 1558, 1553, 1548, 1542, 1536, 1530,
    1524, 1519, 1514, 1509, 1504, 1498, 1492, 1487, 1482, 1477, 1472, 1466, 1460, 1455, 1450, 1445,
    1440, 1435, 1430, 1424, 1418, 1413, 1408, 1403, 1398, 1393, 1388, 1383, 1378, 1373, 1368, 1362,
    1356, 1353, 1350, 1345, 1340, 1335, 1330, 1325, 1320, 1315, 1310, 1306, 1302, 1297, 1292, 1286,
    1280, 1276, 1272, 1268, 1264, 1260, 1256, 1251, 1246, 1242, 1238, 1233, 1228, 1224, 1220, 1214,
    1208, 1205, 1202, 1198, 1194, 1189, 1184, 1180, 1176, 1172, 1168, 1164, 1160, 1155, 1150, 1145,
    1140, 1137, 1134, 1130, 1126, 1122, 1118, 1114, 1110, 1106, 1102, 1098, 1094, 1090, 1086, 1081,
    1076, 1073, 1070, 1067, 1064, 1060, 1056, 1052, 1048, 1044, 1040, 1036, 1032, 1029, 1026, 1021,
    1016, 1013, 1010, 1007, 1004, 1000, 996, 992, 988, 985, 982, 978, 974, 971, 968, 964,
    960, 957, 954, 951, 948, 944, 940, 937, 934, 930, 926, 923, 920, 917, 914, 910,
    906, 903, 900, 897, 894, 890, 886, 883, 880, 877, 874, 871, 868, 865, 862, 862,
};

// The Amiga period of note (0-based) at step sixteenths of a semitone (-16..15) from it.
int32_t TrackerAmigaPeriod(int32_t note, int32_t step) {
  note = note < 0 ? 0 : (note > HighestSnapNote ? HighestSnapNote : note);
  return (int32_t(TrackerAmigaPeriods[(note % 12) * 16 + step + 16]) << 4) >> (note / 12);
}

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

int32_t TrackerNotePeriod(int32_t note, int8_t finetune, uint16_t songFlags) {
  if (songFlags & LinearFrequencyTable) return NotePeriod(uint8_t(note), finetune, songFlags);
  return TrackerAmigaPeriod(note, finetune >> 3);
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
    if (TrackerNotePeriod(middle, finetune, songFlags) > period) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low > 0 && TrackerNotePeriod(low - 1, finetune, songFlags) - period <
                     period - TrackerNotePeriod(low, finetune, songFlags))
    return low - 1;
  return low;
}

int32_t ArpeggioPeriod(int32_t note, int8_t finetune, uint16_t songFlags) {
  int32_t sixteenths = note * 16 + (finetune >> 3);
  if (sixteenths > HighestArpeggioSixteenths) sixteenths = HighestArpeggioSixteenths;
  if (songFlags & LinearFrequencyTable) return LinearPeriodBase - 4 * sixteenths;
  return sixteenths < 0 ? TrackerAmigaPeriod(0, finetune >> 3) : TrackerAmigaPeriod(sixteenths / 16, sixteenths % 16);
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
    case 0: wave = int32_t(std::lround(std::sin(double(p) * (Pi / 128.0)) * 64.0)); break;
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

// The frequency as the tracker has it, unrounded: on the Amiga table 8363 Hz at period 1712.
void SetVoiceStepUnlimited(Voice& voice, int32_t period, int32_t periodOffset, uint16_t songFlags, int32_t outputRate) {
  double frequency;
  if (songFlags & LinearFrequencyTable) {
    frequency = 8363.0 * std::exp2(double(4608 - int64_t(period) + periodOffset) / 768.0);
  } else {
    const int64_t sum = int64_t(period) + periodOffset;
    frequency = sum > 0 ? 8363.0 * 1712.0 / double(sum) : 0.0;
  }
  const double step = frequency / double(outputRate > 0 ? outputRate : 1) * 4294967296.0;
  const uint64_t fixed = step >= 9.2e18 ? UINT64_MAX >> 1 : uint64_t(step);
  voice.stepInteger = int32_t(fixed >> 32);
  voice.stepFraction = uint32_t(fixed);
}

void SetSideTargetsSquareRoot(Voice& voice, int32_t panning, int32_t volume) {
  const int32_t p = panning < 0 ? 0 : (panning > 255 ? 255 : panning);
  voice.targetLeft = int32_t(volume * std::sqrt(double(256 - p) / 256.0));
  voice.targetRight = int32_t(volume * std::sqrt(double(p) / 256.0));
}
