// The effect column on the later ticks of a row: slides, portamento, arpeggio,
// vibrato and tremolo steps, retriggers, note cut and the delayed note start.
#include <cstdint>

#include "music/effects.h"
#include "music/oscillators.h"
#include "music/pitch.h"

namespace {

// Both tables get an offset that raises the pitch by the given semitones.
void Arpeggio(EffectContext& c) {
  // Effect 0 with parameter 0 is also what an empty cell holds, so this leaves periodOffset and
  // the flags alone on rows without an effect.
  if (c.cell.effectParam == 0) return;
  Channel& channel = *c.channel;
  int32_t rise = 0;
  // Deliberate: counted from the row start; pinned by EffectArpeggio.RaisesByTheNibblesInTheLinearTable.
  switch (c.position->tick % 3) {
    case 1: rise = ParamHigh(c); break;
    case 2: rise = ParamLow(c); break;
    default: break;
  }
  if (c.song->songFlags & LinearFrequencyTable) {
    channel.periodOffset = rise * LinearPeriodPerNote;
  } else {
    // Period steps in this table depend on the note, so the offset is the difference of two
    // lookups. The sum realNote + rise is an int and does not wrap at 256.
    const int32_t finetune = channel.finetune;
    channel.periodOffset =
        AmigaPeriod(channel.realNote + rise, finetune) - AmigaPeriod(channel.realNote, finetune);
  }
  channel.updateFlags |= UpdatePitch;
}

void PortaUp(EffectContext& c) {
  Channel& channel = *c.channel;
  // The 64-bit subtraction cannot overflow, even for a very low period. With period 60 and memory
  // 2 the result 52 is raised to the limit of 56.
  int64_t period = int64_t(channel.period) - 4 * channel.portaUpMemory;
  channel.period = period < LowestPortaUpPeriod ? LowestPortaUpPeriod : int32_t(period);
  // Drops what an earlier arpeggio or vibrato left in the offset, so the voice gets the slid
  // period itself.
  channel.periodOffset = 0;
  channel.updateFlags |= UpdatePitch;
}

void PortaDown(EffectContext& c) {
  Channel& channel = *c.channel;
  channel.period = AddSaturated(channel.period, 4 * channel.portaDownMemory);
  channel.periodOffset = 0;
  channel.updateFlags |= UpdatePitch;
}

void TonePortaTick(EffectContext& c) {
  c.channel->periodOffset = 0;
  TonePortamento(*c.channel);
}

// The offset is taken at the current phase before the phase moves on. The row start calls only
// VibratoOffset, so a row of 6 ticks advances the phase five times.
void VibratoTick(EffectContext& c) {
  VibratoOffset(*c.channel);
  AdvanceVibrato(*c.channel);
}

void TonePortaVolumeSlideTick(EffectContext& c) {
  TonePortaTick(c);
  VolumeSlide(*c.channel);
}

void VibratoVolumeSlideTick(EffectContext& c) {
  VibratoTick(c);
  VolumeSlide(*c.channel);
}

// No update bit: each channel passes the new level on when it next sets its volume.
void GlobalVolumeSlide(EffectContext& c) {
  // The song position is shared by the channels, so slides in two channels of a row both move the
  // same level on each tick.
  SongPosition& position = *c.position;
  const uint8_t memory = position.globalVolumeSlideMemory;
  // The high nibble wins when both are set: memory 0x21 raises by 2 and ignores the 1.
  if (HighNibble(memory) != 0) {
    position.globalVolume = RaiseVolume(position.globalVolume, HighNibble(memory));
  } else if (LowNibble(memory) != 0) {
    position.globalVolume = LowerVolume(position.globalVolume, LowNibble(memory));
  }
}

// The result may leave 0..64, so the caller has to clamp it. The products come before the division
// to lose less: code 6 turns 40 into 80 / 3 = 26.
int32_t RetrigVolume(int32_t volume, uint8_t code) {
  switch (code) {
    case 1: return volume - 1;
    case 2: return volume - 2;
    case 3: return volume - 4;
    case 4: return volume - 8;
    case 5: return volume - 16;
    case 6: return volume * 2 / 3;
    case 7: return volume / 2;
    case 9: return volume + 1;
    case 10: return volume + 2;
    case 11: return volume + 4;
    case 12: return volume + 8;
    case 13: return volume + 16;
    case 14: return volume * 3 / 2;
    case 15: return volume * 2;
    default: return volume;  // 8: no change
  }
}

void MultiRetrig(EffectContext& c) {
  Channel& channel = *c.channel;
  // The zero test must come first, as it guards the modulo. Ticks count from the row start, so
  // interval 3 in a row of 8 ticks fires on ticks 3 and 6.
  if (channel.retrigInterval == 0 || c.position->tick % channel.retrigInterval != 0) return;
  channel.updateFlags |= UpdateTrigger;
  if (channel.retrigVolumeChange == 0) return;  // restart only; the volume stays untouched
  int32_t volume = RetrigVolume(channel.volume, channel.retrigVolumeChange);
  // A volume that Set volume left above 64 is also brought down here: 100 with code 1 gives 99,
  // stored as 64.
  channel.volume = volume < 0 ? 0 : (volume > 64 ? 64 : volume);
  channel.updateFlags |= UpdateVolume;
}

// Restarts the sample with the channel's present period and volume. Unlike a delayed note start,
// it does not call ResetChannel, so envelopes and fadeout run on.
void Retrigger(EffectContext& c) {
  if (ParamLow(c) == 0 || c.position->tick % ParamLow(c) != 0) return;
  c.channel->updateFlags |= UpdatePitch | UpdateVolume | UpdateTrigger;
}

// Only the channel's volume goes to 0; no stop is requested, so a later volume command can make
// the note heard again. A cut tick beyond the row's last tick never matches.
void NoteCut(EffectContext& c) {
  if (c.position->tick != ParamLow(c)) return;
  c.channel->volume = 0;
  c.channel->updateFlags |= UpdateVolume;
}

// The held-back note starts on its tick; until then, and after it, the row's other
// changes are not passed to the voice. A delayed key-off starts nothing: the sequencer
// releases the playing note on its tick, which from then on goes on as any released note.
void NoteDelayTick(EffectContext& c) {
  Channel& channel = *c.channel;
  const int32_t delay = ParamLow(c);
  if (delay == 0) return;
  const bool keyOff = c.cell.note == KeyOffNote;
  if (c.position->tick != delay) {
    // With delay 3 in a row of 6 ticks, a note has its flags cleared on ticks 1, 2, 4 and 5, a
    // key-off only on 1 and 2.
    if (c.position->tick < delay || !keyOff) channel.updateFlags &= uint8_t(~NoteDelayClearedFlags);
    return;
  }
  if (keyOff) {
    if (c.cell.volumeColumn != 0) ApplyVolumeColumn(channel, c.cell.volumeColumn);
    return;
  }
  // The reset loads the sample's volume and panning, so it has to run before the volume column,
  // which would otherwise be overwritten.
  ResetChannel(channel, *c.sample);
  channel.updateFlags |= UpdatePitch;
  // The row start put the old note's period back, so the new one is taken from notePeriod only
  // now.
  channel.period = channel.notePeriod;
  if (c.cell.volumeColumn != 0) ApplyVolumeColumn(channel, c.cell.volumeColumn);
  // Set after the volume column, so the note starts whatever that command did to the flags.
  channel.updateFlags |= UpdateTrigger;
}

}  // namespace

void PanningSlide(EffectContext& c) {
  Channel& channel = *c.channel;
  const uint8_t memory = channel.panningSlideMemory;
  if (HighNibble(memory) != 0) {
    int32_t panning = AddSaturated(channel.panning, HighNibble(memory));
    channel.panning = panning > 255 ? 255 : panning;
  } else if (LowNibble(memory) != 0) {
    int32_t panning = AddSaturated(channel.panning, -LowNibble(memory));
    channel.panning = panning < 0 ? 0 : panning;
  }
  channel.updateFlags |= UpdatePanning;
}

// Moves the period by four times portaSpeed and stops exactly on the target: from 1000 toward 1010
// at speed 3, the step to 1012 is cut to 1010.
void TonePortamento(Channel& channel) {
  const int64_t speed = int64_t(channel.portaSpeed) * 4;
  if (channel.period < channel.portaTarget) {
    int64_t period = channel.period + speed;
    channel.period = period > channel.portaTarget ? channel.portaTarget : int32_t(period);
  } else if (channel.period > channel.portaTarget) {
    int64_t period = channel.period - speed;
    channel.period = period < channel.portaTarget ? channel.portaTarget : int32_t(period);
  }
  // Set even when the target is already reached, because TonePortaTick may just have cleared an
  // offset that the voice still has to drop.
  channel.updateFlags |= UpdatePitch;
}

// The high nibble takes precedence, as in the global slide. From a volume of 80, memory 0x10 gives
// 64 at once, while 0x01 gives 79.
void VolumeSlide(Channel& channel) {
  const uint8_t memory = channel.volumeSlideMemory;
  if (HighNibble(memory) != 0) {
    channel.volume = RaiseVolume(channel.volume, HighNibble(memory));
  } else if (LowNibble(memory) != 0) {
    channel.volume = LowerVolume(channel.volume, LowNibble(memory));
  }
  channel.updateFlags |= UpdateVolume;
}

// Expects ApplyEffectRowStart to have run for the same cell on the first tick. Most slides read
// the memories stored there, so a parameter of 0 continues the last slide, while arpeggio and the
// extended commands read the cell itself.
void ApplyEffectTick(EffectContext& c) {
  switch (c.cell.effect) {
    case EffectArpeggio: Arpeggio(c); break;
    case EffectPortaUp: PortaUp(c); break;
    case EffectPortaDown: PortaDown(c); break;
    case EffectTonePorta: TonePortaTick(c); break;
    case EffectVibrato: VibratoTick(c); break;
    case EffectTonePortaVolumeSlide: TonePortaVolumeSlideTick(c); break;
    case EffectVibratoVolumeSlide: VibratoVolumeSlideTick(c); break;
    case EffectTremolo: Tremolo(*c.channel); break;
    case EffectVolumeSlide: VolumeSlide(*c.channel); break;
    case EffectExtended: ApplyExtendedTick(c); break;
    case EffectGlobalVolumeSlide: GlobalVolumeSlide(c); break;
    case EffectPanningSlide: PanningSlide(c); break;
    case EffectMultiRetrig: MultiRetrig(c); break;
    case EffectTremor: Tremor(*c.channel); break;
    default: break;  // everything else acts on the row start only
  }
}

void ApplyExtendedTick(EffectContext& c) {
  switch (ParamHigh(c)) {
    case ExtendedRetrigger: Retrigger(c); break;
    case ExtendedNoteCut: NoteCut(c); break;
    case ExtendedNoteDelay: NoteDelayTick(c); break;
    default: break;
  }
}
