// The effect column under the tracker's rules: the commands FastTracker 2 plays
// differently from the show's rules. Everything else goes to the shared effects.
#include <cstdint>

#include "music/envelopes.h"
#include "music/oscillators.h"
#include "music/pitch.h"
#include "music/tracker_rules.h"

namespace {

constexpr int32_t LowestPeriod = 1;

bool VolumeColumnPorta(const PatternCell& cell) { return HighNibble(cell.volumeColumn) == ColumnTonePorta; }
// Set-volume 0 does not count as setting one here (Rxy's first-tick count).
bool VolumeColumnSetsVolume(const PatternCell& cell) {
  return cell.volumeColumn > SetVolumeFirst && cell.volumeColumn <= SetVolumeLast;
}

void SetBaseVolume(Channel& channel, int32_t volume) {
  channel.volume = volume < 0 ? 0 : (volume > 64 ? 64 : volume);
  channel.volumeOffset = 0;
  channel.updateFlags |= UpdateVolume;
}

// Slides up stop at period 1; slides down wrap as the tracker's 16-bit period does.
void MovePeriod(Channel& channel, int32_t delta) {
  if (delta < 0) {
    const int64_t period = int64_t(channel.period) + delta;
    channel.period = period < LowestPeriod ? LowestPeriod : int32_t(period);
  } else {
    channel.period = int32_t((int64_t(channel.period) + delta) & 0xFFFF);
  }
  channel.periodOffset = 0;
  channel.updateFlags |= UpdatePitch;
}

// Row start.

// Beside a volume-column portamento the column's speed wins.
void TonePortaRow(EffectContext& c) {
  if (!VolumeColumnPorta(c.cell)) Remember(c.channel->portaSpeed, c.cell.effectParam);
}

void VibratoRow(EffectContext& c) {
  if (ParamHigh(c) != 0) c.channel->vibratoSpeed = ParamHigh(c);
  if (ParamLow(c) != 0) c.channel->vibratoDepth = ParamLow(c);
}

// Only a note that starts takes the offset, and never beside a portamento, whose row
// keeps even the memory. At or past the sample's end, or a loop's end, the note starts silent.
void SampleOffsetRow(EffectContext& c) {
  Channel& channel = *c.channel;
  if (VolumeColumnPorta(c.cell)) return;
  if (c.cell.effectParam != 0) channel.sampleOffsetMemory = c.cell.effectParam;
  if (!(channel.updateFlags & UpdateTrigger)) return;
  const uint32_t offset = uint32_t(channel.sampleOffsetMemory) * 256;
  const Sample& sample = *c.sample;
  const uint32_t end = sample.loopMode == LoopNone ? sample.length : sample.loopStart + sample.loopLength;
  if (offset >= end) {
    channel.updateFlags |= UpdateStop;
  } else {
    channel.voice->startOffset = offset;
  }
}

void PositionJumpRow(EffectContext& c) {
  PositionJump(c);
  c.position->carriedBreakRow = 0;
}

void PatternBreakRow(EffectContext& c) {
  PatternBreak(c);
  c.position->carriedBreakRow = 0;
}

// The loop's jump goes through the break row, which stays for the next pattern's start
// until a break or jump replaces it.
void PatternLoopRow(EffectContext& c) {
  PatternLoop(c);
  if (ParamLow(c) != 0 && c.channel->loopCount != 0) c.position->carriedBreakRow = c.channel->loopRow;
}

// Effect L sets the panning envelope too, but only where the volume envelope has a
// sustain point: FastTracker 2 tests the wrong flag.
void EnvelopePositionRow(EffectContext& c) {
  const Instrument& instrument = *c.instrument;
  if (!(TrackerVolumeEnvelopeFlags(instrument) & EnvelopeOn)) return;
  SetEnvelopeCursor(VolumeEnvelopeOf(instrument), VolumeCursorOf(*c.channel), c.cell.effectParam);
  if (TrackerVolumeEnvelopeFlags(instrument) & EnvelopeSustain)
    SetEnvelopeCursor(PanningEnvelopeOf(instrument), PanningCursorOf(*c.channel), c.cell.effectParam);
}

// The count runs on every tick Rxy is in the row, the row's first tick too unless the
// volume column sets a volume there (set-volume 0 still counts).
void MultiRetrigCount(EffectContext& c) {
  Channel& channel = *c.channel;
  if (channel.retrigInterval == 0) return;
  channel.retrigCount += 1;
  if (channel.retrigCount < channel.retrigInterval) return;
  channel.retrigCount = 0;
  const int32_t v = channel.volume;
  switch (channel.retrigVolumeChange) {
    case 6: SetBaseVolume(channel, v / 2 + v / 8 + v / 16); break;
    case 7: SetBaseVolume(channel, v / 2); break;
    case 14: SetBaseVolume(channel, v + v / 2); break;
    case 15: SetBaseVolume(channel, v * 2); break;
    case 0: case 8: break;
    default: {
      static constexpr int8_t Steps[16] = {0, -1, -2, -4, -8, -16, 0, 0, 0, 1, 2, 4, 8, 16, 0, 0};
      SetBaseVolume(channel, v + Steps[channel.retrigVolumeChange & 15]);
      break;
    }
  }
  if (SetsVolumeOrPanning(c.cell.volumeColumn)) TrackerVolumeColumnRowStart(channel, c.cell.volumeColumn);
  channel.updateFlags |= UpdateTrigger | UpdatePitch | UpdateVolume;
}

void MultiRetrigRow(EffectContext& c) {
  if (ParamHigh(c) != 0) c.channel->retrigVolumeChange = ParamHigh(c);
  if (ParamLow(c) != 0) c.channel->retrigInterval = ParamLow(c);
  if (!VolumeColumnSetsVolume(c.cell)) MultiRetrigCount(c);
}

void ExtendedRowStart(EffectContext& c) {
  Channel& channel = *c.channel;
  switch (ParamHigh(c)) {
    case ExtendedFinePortaUp: MovePeriod(channel, -4 * Remember(channel.finePortaUpMemory, ParamLow(c))); break;
    case ExtendedFinePortaDown: MovePeriod(channel, 4 * Remember(channel.finePortaDownMemory, ParamLow(c))); break;
    case 0x3: channel.glissando = ParamLow(c); break;
    case ExtendedPatternLoop: PatternLoopRow(c); break;
    case ExtendedRetrigger:
      if (ParamLow(c) == 0) channel.updateFlags |= UpdateTrigger | UpdatePitch | UpdateVolume;
      break;
    case ExtendedFineVolumeUp:
      SetBaseVolume(channel, channel.volume + Remember(channel.fineVolumeUpMemory, ParamLow(c)));
      break;
    case ExtendedFineVolumeDown:
      SetBaseVolume(channel, channel.volume - Remember(channel.fineVolumeDownMemory, ParamLow(c)));
      break;
    case ExtendedCoarsePanning:  // sixteen steps across the whole width, F at the far right
      channel.panning = ParamLow(c) * 17;
      channel.updateFlags |= UpdatePanning;
      break;
    case ExtendedNoteCut:  // EC0 cuts at once
      if (ParamLow(c) == 0) SetBaseVolume(channel, 0);
      break;
    case ExtendedNoteDelay: break;  // the channel step starts the cell on its tick
    default: ApplyExtendedRowStart(c); break;
  }
}

void ExtraFinePortaRow(EffectContext& c) {
  Channel& channel = *c.channel;
  if (ParamHigh(c) == 1) MovePeriod(channel, -Remember(channel.extraFinePortaUpMemory, ParamLow(c)));
  if (ParamHigh(c) == 2) MovePeriod(channel, Remember(channel.extraFinePortaDownMemory, ParamLow(c)));
}

// Later ticks (and the first tick of each pattern-delay repetition).

// FastTracker 2 counts the arpeggio from the row's end: i = speed - t; past 16 it
// reads beyond its table and plays +y. The note is the current pitch's nearest one.
void ArpeggioTick(EffectContext& c, int32_t t) {
  if (c.cell.effectParam == 0) return;
  Channel& channel = *c.channel;
  const int32_t i = c.position->speed - t;
  int32_t rise = ParamLow(c);
  if (i < 16) rise = i % 3 == 0 ? 0 : (i % 3 == 1 ? ParamHigh(c) : ParamLow(c));
  if (i == 16) rise = 0;
  channel.periodOffset = 0;
  if (rise != 0) {
    const int32_t note = NearestNote(channel.period, channel.finetune, c.song->songFlags) + rise;
    channel.periodOffset =
        OffsetToPeriod(channel.period, ArpeggioPeriod(note, channel.finetune, c.song->songFlags), c.song->songFlags);
  }
  channel.updateFlags |= UpdatePitch;
}

void VibratoTick(EffectContext& c) {
  VibratoRow(c);
  TrackerVibrato(*c.channel, c.song->songFlags);
}

void VolumeSlideTick(Channel& channel) {
  VolumeSlide(channel);
  channel.volumeOffset = 0;
}

// The ramp's direction comes from the vibrato phase, a quirk of FastTracker 2;
// waveform 3 is square.
void TremoloTick(EffectContext& c) {
  Channel& channel = *c.channel;
  if (ParamHigh(c) != 0) channel.tremoloSpeed = ParamHigh(c);
  if (ParamLow(c) != 0) channel.tremoloDepth = ParamLow(c);
  const int32_t phase = channel.tremoloPosition;
  int32_t amplitude = 255;
  switch ((channel.waveforms >> 4) & 3) {
    case 0: amplitude = TrackerSineAmplitude(phase); break;
    case 1: amplitude = channel.vibratoPosition >= 0 ? (phase & 31) * 8 : 255 - (phase & 31) * 8; break;
    default: break;
  }
  const int32_t amount = (channel.tremoloDepth * amplitude) >> 6;
  int32_t volume = phase >= 0 ? channel.volume + amount : channel.volume - amount;
  volume = volume < 0 ? 0 : (volume > 64 ? 64 : volume);
  channel.volumeOffset = volume - channel.volume;
  channel.tremoloPosition = int8_t(((phase + 32 + channel.tremoloSpeed) & 63) - 32);
  channel.updateFlags |= UpdateVolume;
}

// The phases last x + 1 and y + 1 ticks; a new parameter counts from the next switch.
void TremorTick(EffectContext& c) {
  Channel& channel = *c.channel;
  channel.tremorCountdown = int8_t(channel.tremorCountdown - 1);
  if (channel.tremorCountdown < 0) {
    channel.tremorOnPhase = !channel.tremorOnPhase;
    channel.tremorCountdown = int8_t(channel.tremorOnPhase ? HighNibble(channel.tremorMemory)
                                                           : LowNibble(channel.tremorMemory));
  }
  channel.volumeOffset = channel.tremorOnPhase ? 0 : -channel.volume;
  channel.updateFlags |= UpdateVolume;
}

void GlobalVolumeSlideTick(EffectContext& c) {
  SongPosition& position = *c.position;
  const uint8_t memory = c.channel->globalSlideMemory;
  if (HighNibble(memory) != 0) {
    position.globalVolume = RaiseVolume(position.globalVolume, HighNibble(memory));
  } else if (LowNibble(memory) != 0) {
    position.globalVolume = LowerVolume(position.globalVolume, LowNibble(memory));
  }
}

void ExtendedTick(EffectContext& c, int32_t t) {
  const int32_t x = ParamLow(c);
  switch (ParamHigh(c)) {
    case ExtendedRetrigger:
      if (x != 0 && t % x == 0) c.channel->updateFlags |= UpdateTrigger | UpdatePitch | UpdateVolume;
      break;
    case ExtendedNoteCut:
      if (t == x) SetBaseVolume(*c.channel, 0);
      break;
    default: break;
  }
}

}  // namespace

void TrackerTonePortamento(Channel& channel, uint16_t songFlags) {
  const int64_t speed = int64_t(channel.portaSpeed) * 4;
  if (channel.portaDirection == PortaDownward) {
    const int64_t period = channel.period - speed;
    channel.period = period <= channel.portaTarget ? channel.portaTarget : int32_t(period);
    if (period <= channel.portaTarget) channel.portaDirection = PortaUpward;
  } else if (channel.portaDirection == PortaUpward) {
    const int64_t period = channel.period + speed;
    channel.period = period >= channel.portaTarget ? channel.portaTarget : int32_t(period);
  }
  channel.periodOffset = 0;
  if (channel.glissando != 0) {
    const int32_t note = NearestNote(channel.period, channel.finetune, songFlags);
    channel.periodOffset = OffsetToPeriod(channel.period, TrackerNotePeriod(note, channel.finetune, songFlags), songFlags);
  }
  channel.updateFlags |= UpdatePitch;
}

void TrackerEffectRowStart(EffectContext& c) {
  Channel& channel = *c.channel;
  const uint8_t param = c.cell.effectParam;
  switch (c.cell.effect) {
    case EffectArpeggio: break;
    case EffectTonePorta: TonePortaRow(c); break;
    case EffectVibrato: VibratoRow(c); break;
    case EffectTonePortaVolumeSlide: Remember(channel.volumeSlideMemory, param); break;
    case EffectVibratoVolumeSlide: Remember(channel.volumeSlideMemory, param); break;
    case EffectSampleOffset: SampleOffsetRow(c); break;
    case EffectPositionJump: PositionJumpRow(c); break;
    case EffectSetVolume: SetBaseVolume(channel, param); break;
    case EffectPatternBreak: PatternBreakRow(c); break;
    case EffectExtended: ExtendedRowStart(c); break;
    case EffectGlobalVolumeSlide: Remember(channel.globalSlideMemory, param); break;
    case EffectEnvelopePosition: EnvelopePositionRow(c); break;
    case EffectMultiRetrig: MultiRetrigRow(c); break;
    case EffectTremor: Remember(channel.tremorMemory, param); break;
    case EffectExtraFinePorta: ExtraFinePortaRow(c); break;
    default: ApplyEffectRowStart(c); break;
  }
}

void TrackerEffectTick(EffectContext& c, int32_t t) {
  Channel& channel = *c.channel;
  const uint16_t flags = c.song->songFlags;
  switch (c.cell.effect) {
    case EffectArpeggio: ArpeggioTick(c, t); break;
    case EffectPortaUp: MovePeriod(channel, -4 * channel.portaUpMemory); break;
    case EffectPortaDown: MovePeriod(channel, 4 * channel.portaDownMemory); break;
    case EffectTonePorta: TrackerTonePortamento(channel, flags); break;
    case EffectVibrato: VibratoTick(c); break;
    case EffectTonePortaVolumeSlide:
      TrackerTonePortamento(channel, flags);
      VolumeSlideTick(channel);
      break;
    case EffectVibratoVolumeSlide:
      TrackerVibrato(channel, flags);
      VolumeSlideTick(channel);
      break;
    case EffectTremolo: TremoloTick(c); break;
    case EffectVolumeSlide: VolumeSlideTick(channel); break;
    case EffectExtended: ExtendedTick(c, t); break;
    case EffectGlobalVolumeSlide: GlobalVolumeSlideTick(c); break;
    case EffectPanningSlide: PanningSlide(c); break;
    case EffectMultiRetrig: MultiRetrigCount(c); break;
    case EffectTremor: TremorTick(c); break;
    default: break;
  }
}
