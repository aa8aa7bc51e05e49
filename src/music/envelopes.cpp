// Envelope stepping with sustain and loop, the envelope position effect, and the
// instrument auto-vibrato.
#include "music/envelopes.h"

#include <cmath>

namespace {

constexpr float AutoVibratoSineStep = 0.0245436877f;  // single precision on purpose

// Files may claim more points than the format stores; only the stored ones are read.
int32_t UsablePoints(int32_t count) {
  if (count < 0) return 0;
  return count > MaxEnvelopePoints ? MaxEnvelopePoints : count;
}

// 16.16 arithmetic in 64 bits, kept to 32 bits by wrapping: a file's out-of-range
// point values then give odd output instead of undefined overflow.
int32_t Wrap32(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }

int32_t SegmentStep(const EnvelopePoint& from, const EnvelopePoint& to) {
  if (to.position == from.position) return 0;
  int64_t rise = int64_t(to.value) * 65536 - int64_t(from.value) * 65536;
  return Wrap32(rise / (int32_t(to.position) - int32_t(from.position)));
}

int32_t UpperHalf(int32_t value) { return int16_t(uint16_t(uint32_t(value) >> 16)); }

}  // namespace

EnvelopeShape VolumeEnvelopeOf(const Instrument& instrument) {
  return {instrument.volumeEnvelope,      UsablePoints(instrument.volumePointCount),
          instrument.volumeEnvelopeFlags, instrument.volumeSustainPoint,
          instrument.volumeLoopStart,     instrument.volumeLoopEnd};
}

EnvelopeShape PanningEnvelopeOf(const Instrument& instrument) {
  return {instrument.panningEnvelope,      UsablePoints(instrument.panningPointCount),
          instrument.panningEnvelopeFlags, instrument.panningSustainPoint,
          instrument.panningLoopStart,     instrument.panningLoopEnd};
}

EnvelopeCursor VolumeCursorOf(Channel& channel) {
  return {&channel.volumeEnvelopePoint, &channel.volumeEnvelopeTick, &channel.volumeEnvelopeValue,
          &channel.envelopeVolume,      &channel.volumeEnvelopeStep, &channel.volumeEnvelopeDone};
}

EnvelopeCursor PanningCursorOf(Channel& channel) {
  return {&channel.panningEnvelopePoint, &channel.panningEnvelopeTick, &channel.panningEnvelopeValue,
          &channel.envelopePanning,      &channel.panningEnvelopeStep, &channel.panningEnvelopeDone};
}

void StepEnvelope(const EnvelopeShape& shape, const EnvelopeCursor& cursor, Channel& channel,
                  uint8_t updateBit) {
  const EnvelopePoint* points = shape.points;
  const int32_t count = UsablePoints(shape.pointCount);
  int32_t& j = *cursor.point;
  int32_t& t = *cursor.tick;
  channel.updateFlags |= updateBit;

  if (j >= 0 && j < count && points[j].position == t) {
    // A loop start past the stored points cannot be jumped to; the loop is ignored then.
    if ((shape.flags & EnvelopeLoop) && j == shape.loopEnd && shape.loopStart < count) {
      j = shape.loopStart;
      t = points[j].position;
    }
    if (j == count - 1) {
      *cursor.output = points[j].value;
      *cursor.done = 1;
      return;
    }
    if ((shape.flags & EnvelopeSustain) && j == shape.sustainPoint && channel.keyOff == 0) {
      *cursor.output = points[j].value;
      return;
    }
    *cursor.step = SegmentStep(points[j], points[j + 1]);
    *cursor.value = Wrap32(int64_t(points[j].value) * 65536);
    j += 1;
  } else if (j >= 0 && j < count) {
    *cursor.value = Wrap32(int64_t(*cursor.value) + *cursor.step);
  }
  *cursor.output = UpperHalf(*cursor.value);
  t += 1;
}

void SetEnvelopePosition(Channel& channel, const Instrument& instrument, int32_t position) {
  const EnvelopePoint* points = instrument.volumeEnvelope;
  const int32_t count = UsablePoints(instrument.volumePointCount);
  if (count == 0) return;
  // Stops at the last stored point: a position past it reads no point beyond the envelope.
  int32_t j = 0;
  while (j < count - 1 && position > points[j + 1].position) j += 1;
  channel.volumeEnvelopePoint = j;
  if (j >= count - 1) {
    channel.envelopeVolume = points[count - 1].value;
    channel.volumeEnvelopeDone = 1;
    return;
  }
  channel.volumeEnvelopeDone = 0;
  channel.volumeEnvelopeTick = position;
  channel.volumeEnvelopeStep = SegmentStep(points[j], points[j + 1]);
  channel.volumeEnvelopePoint = j + 1;
  int64_t value =
      int64_t(position - points[j].position) * channel.volumeEnvelopeStep + int64_t(points[j].value) * 65536;
  channel.volumeEnvelopeValue = Wrap32(value);
  channel.envelopeVolume = UpperHalf(channel.volumeEnvelopeValue);
}

void AutoVibrato(Channel& channel, const Instrument& instrument) {
  const int32_t p = channel.autoVibratoPosition;
  int32_t v = 0;
  switch (instrument.vibratoType) {
    case 0: v = int32_t(std::sin(double(p) * double(AutoVibratoSineStep)) * 64.0); break;
    case 1: v = p < 128 ? 64 : -64; break;
    case 2: v = (128 - ((p + 128) & 255)) >> 1; break;
    case 3: v = (128 - ((384 - p) & 255)) >> 1; break;
    default: break;  // no waveform of that number: no auto-vibrato
  }
  v *= instrument.vibratoDepth;
  if (instrument.vibratoSweep != 0) v = channel.autoVibratoTicks * v / instrument.vibratoSweep;
  channel.periodOffset += v >> 6;

  if (channel.autoVibratoTicks < instrument.vibratoSweep) channel.autoVibratoTicks += 1;
  channel.autoVibratoPosition += instrument.vibratoRate;
  if (channel.autoVibratoPosition > 255) channel.autoVibratoPosition -= 256;
  channel.updateFlags |= UpdatePitch;
}

void SetEnvelopeCursor(const EnvelopeShape& shape, const EnvelopeCursor& cursor, int32_t position) {
  const EnvelopePoint* points = shape.points;
  const int32_t count = UsablePoints(shape.pointCount);
  if (count == 0) return;
  int32_t j = 0;
  while (j < count - 1 && position > points[j + 1].position) j += 1;
  if (j >= count - 1) {
    *cursor.output = points[count - 1].value;
    *cursor.done = 1;
    return;
  }
  *cursor.done = 0;
  *cursor.point = j + 1;
  *cursor.tick = position;
  *cursor.step = SegmentStep(points[j], points[j + 1]);
  // One step short: the tick's own step lands on position, or on the point there.
  int64_t value = int64_t(position - points[j].position - 1) * *cursor.step + int64_t(points[j].value) * 65536;
  *cursor.value = Wrap32(value);
}
