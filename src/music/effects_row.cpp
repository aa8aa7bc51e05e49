// The effect column on the first tick of a row: parameter memories, settings that
// take effect at once, and the fine slides that act once per row.
#include <cstdint>

#include "music/effects.h"
#include "music/envelopes.h"
#include "music/oscillators.h"
#include "music/pitch.h"

namespace {

// Tone portamento holds the row's note back: the slide goes toward it instead.
void StartTonePorta(Channel& channel) {
  channel.portaTarget = channel.notePeriod;
  channel.updateFlags &= uint8_t(~(UpdatePitch | UpdateTrigger));
}

void TonePortaRow(EffectContext& c) {
  Remember(c.channel->portaSpeed, c.cell.effectParam);
  StartTonePorta(*c.channel);
}

void TonePortaVolumeSlideRow(EffectContext& c) {
  StartTonePorta(*c.channel);
  Remember(c.channel->volumeSlideMemory, c.cell.effectParam);
}

void VibratoRow(EffectContext& c) {
  if (ParamHigh(c) != 0) c.channel->vibratoSpeed = ParamHigh(c);
  if (ParamLow(c) != 0) c.channel->vibratoDepth = ParamLow(c);
  VibratoOffset(*c.channel);
}

void VibratoVolumeSlideRow(EffectContext& c) {
  Remember(c.channel->volumeSlideMemory, c.cell.effectParam);
  VibratoOffset(*c.channel);
}

void TremoloRow(EffectContext& c) {
  if (ParamHigh(c) != 0) c.channel->tremoloSpeed = ParamHigh(c);
  if (ParamLow(c) != 0) c.channel->tremoloDepth = ParamLow(c);
}

void SetPanning(EffectContext& c) {
  c.channel->panning = c.cell.effectParam;
  c.channel->updateFlags |= UpdatePanning;
}

// Only a note that starts in this row takes the offset, so none is left waiting for
// a later note. An offset at or past the loop end does not start the note; the voice
// rewinds instead.
void SampleOffset(EffectContext& c) {
  Channel& channel = *c.channel;
  if (c.cell.effectParam != 0) channel.sampleOffsetMemory = c.cell.effectParam;
  if (!(channel.updateFlags & UpdateTrigger)) return;
  uint32_t offset = uint32_t(channel.sampleOffsetMemory) * 256;
  uint64_t loopEnd = uint64_t(c.sample->loopStart) + c.sample->loopLength;
  if (offset < loopEnd) {
    channel.voice->startOffset = offset;
  } else {
    channel.updateFlags &= uint8_t(~UpdateTrigger);
    // Deliberate; pinned by SampleOffset.PastTheLoopEndRewindsThePlayingSampleWithoutANoteStart.
    channel.updateFlags |= UpdateRewind;
  }
}

// Deliberate: no limit to 64; pinned by EffectVolumeSlide.SetVolumeAbove64SlidesDownByStepsButUpToTheLimit.
void SetVolume(EffectContext& c) {
  c.channel->volume = c.cell.effectParam;  // values above 64 are kept
  c.channel->updateFlags |= UpdateVolume;
}

void SetGlobalVolume(EffectContext& c) {
  c.position->globalVolume = c.cell.effectParam > 64 ? 64 : c.cell.effectParam;
  c.channel->updateFlags |= UpdateVolume;
}

// Deliberate: the volume envelope only; pinned by EffectEnvelopePosition.MovesTheVolumeEnvelopeOnly.
void EnvelopePositionRow(EffectContext& c) {
  if (c.instrument->volumeEnvelopeFlags & EnvelopeOn)
    SetEnvelopePosition(*c.channel, *c.instrument, c.cell.effectParam);
}

void PanningSlideRow(EffectContext& c) {
  if (c.cell.effectParam == 0) return;
  c.channel->panningSlideMemory = c.cell.effectParam;
  c.channel->updateFlags |= UpdatePanning;
}

void MultiRetrigRow(EffectContext& c) {
  if (c.cell.effectParam == 0) return;
  c.channel->retrigVolumeChange = ParamHigh(c);
  c.channel->retrigInterval = ParamLow(c);
}

// Deliberate: the row start counts too; pinned by EffectTremor.SoundsThreeTicksAndRestsTwoAcrossRows.
void TremorRow(EffectContext& c) {
  if (c.cell.effectParam != 0) {
    c.channel->tremorOn = ParamHigh(c) + 1;
    c.channel->tremorOff = ParamLow(c) + 1;
  }
  Tremor(*c.channel);
}

void ExtraFinePorta(EffectContext& c) {
  Channel& channel = *c.channel;
  if (ParamHigh(c) == 1) {
    channel.period = AddSaturated(channel.period, -Remember(channel.extraFinePortaUpMemory, ParamLow(c)));
  } else if (ParamHigh(c) == 2) {
    channel.period = AddSaturated(channel.period, Remember(channel.extraFinePortaDownMemory, ParamLow(c)));
  }
}

void FinePortaUp(EffectContext& c) {
  Channel& channel = *c.channel;
  channel.period = AddSaturated(channel.period, -4 * Remember(channel.finePortaUpMemory, ParamLow(c)));
}

void FinePortaDown(EffectContext& c) {
  Channel& channel = *c.channel;
  channel.period = AddSaturated(channel.period, 4 * Remember(channel.finePortaDownMemory, ParamLow(c)));
}

void SetVibratoWaveform(EffectContext& c) {
  c.channel->waveforms = uint8_t((c.channel->waveforms & 0xF0) | ParamLow(c));
}
void SetTremoloWaveform(EffectContext& c) {
  c.channel->waveforms = uint8_t((c.channel->waveforms & 0x0F) | (ParamLow(c) << 4));
}

void SetCoarsePanning(EffectContext& c) {
  c.channel->panning = ParamLow(c) * 16;
  c.channel->updateFlags |= UpdatePanning;
}

// Fine volume up and down share one memory; the direction comes from the command.
// Deliberate: one memory for both; pinned by EffectFineVolumeSlide.UpAndDownShareOneMemory.
void FineVolumeUp(EffectContext& c) {
  Channel& channel = *c.channel;
  channel.volume = RaiseVolume(channel.volume, Remember(channel.fineVolumeSlideMemory, ParamLow(c)));
  channel.updateFlags |= UpdateVolume;
}

void FineVolumeDown(EffectContext& c) {
  Channel& channel = *c.channel;
  channel.volume = LowerVolume(channel.volume, Remember(channel.fineVolumeSlideMemory, ParamLow(c)));
  channel.updateFlags |= UpdateVolume;
}

// The delayed note keeps sounding the old one until its tick: undo this row's changes.
// ED0 delays nothing: the row plays as it would without it.
void NoteDelayRow(EffectContext& c) {
  if (ParamLow(c) == 0) return;
  Channel& channel = *c.channel;
  channel.period = c.keptPeriod;
  channel.volume = c.keptVolume;
  channel.panning = c.keptPanning;
  channel.updateFlags &= uint8_t(~NoteDelayClearedFlags);
}

}  // namespace

void ApplyEffectRowStart(EffectContext& c) {
  Channel& channel = *c.channel;
  const uint8_t param = c.cell.effectParam;
  switch (c.cell.effect) {
    case EffectPortaUp: Remember(channel.portaUpMemory, param); break;
    case EffectPortaDown: Remember(channel.portaDownMemory, param); break;
    case EffectTonePorta: TonePortaRow(c); break;
    case EffectVibrato: VibratoRow(c); break;
    case EffectTonePortaVolumeSlide: TonePortaVolumeSlideRow(c); break;
    case EffectVibratoVolumeSlide: VibratoVolumeSlideRow(c); break;
    case EffectTremolo: TremoloRow(c); break;
    case EffectSetPanning: SetPanning(c); break;
    case EffectSampleOffset: SampleOffset(c); break;
    case EffectVolumeSlide: Remember(channel.volumeSlideMemory, param); break;
    case EffectPositionJump: PositionJump(c); break;
    case EffectSetVolume: SetVolume(c); break;
    case EffectPatternBreak: PatternBreak(c); break;
    case EffectExtended: ApplyExtendedRowStart(c); break;
    case EffectSpeedOrBpm: SetSpeedOrBpm(c); break;
    case EffectGlobalVolume: SetGlobalVolume(c); break;
    case EffectGlobalVolumeSlide: Remember(c.position->globalVolumeSlideMemory, param); break;
    case EffectEnvelopePosition: EnvelopePositionRow(c); break;
    case EffectPanningSlide: PanningSlideRow(c); break;
    case EffectMultiRetrig: MultiRetrigRow(c); break;
    case EffectTremor: TremorRow(c); break;
    case EffectExtraFinePorta: ExtraFinePorta(c); break;
    default: break;  // arpeggio, key-off (done by the sequencer) and unknown numbers
  }
}

void ApplyExtendedRowStart(EffectContext& c) {
  switch (ParamHigh(c)) {
    case ExtendedFinePortaUp: FinePortaUp(c); break;
    case ExtendedFinePortaDown: FinePortaDown(c); break;
    case ExtendedVibratoWaveform: SetVibratoWaveform(c); break;
    case ExtendedPatternLoop: PatternLoop(c); break;
    case ExtendedTremoloWaveform: SetTremoloWaveform(c); break;
    case ExtendedCoarsePanning: SetCoarsePanning(c); break;
    case ExtendedFineVolumeUp: FineVolumeUp(c); break;
    case ExtendedFineVolumeDown: FineVolumeDown(c); break;
    case ExtendedNoteDelay: NoteDelayRow(c); break;
    case ExtendedPatternDelay: PatternDelay(c); break;
    // Set finetune acts when the sequencer takes the cell's note; retrigger and note cut
    // act on later ticks; E0, E3, EF do nothing.
    // Deliberate: no glissando (E3x); pinned by EffectGlissando.TonePortamentoStaysSmooth.
    default: break;
  }
}
