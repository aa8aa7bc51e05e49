// The tracker's rules for one channel's row and tick: note starts, instrument numbers,
// key-offs and note delays as FastTracker 2 plays them, then the volume column, the
// effect column, the envelopes with fadeout and the auto-vibrato, in that order.
#include "music/envelopes.h"
#include "music/pitch.h"
#include "music/sequencer.h"
#include "music/tracker_rules.h"

namespace {

constexpr int32_t BelowTablePeriod = 0xFFFF;

bool IsKeyOffNow(const PatternCell& cell) { return cell.effect == EffectKeyOff && cell.effectParam == 0; }

// The tick within the row's repetition: a pattern delay restarts the count.
int32_t RepetitionTick(const SongPosition& position) {
  return position.speed > 0 ? position.tick % position.speed : position.tick;
}

// Volume and panning from the playing sample; the output volume follows again.
void TakeSampleDefaults(Channel& channel, const Sample& sample) {
  channel.volume = sample.volume;
  channel.panning = sample.panning;
  channel.volumeOffset = 0;
  channel.updateFlags |= UpdateVolume | UpdatePanning;
}

// An instrument number restarts the playing instrument's envelopes, fadeout,
// auto-vibrato, tremor and retrigger counts, and clears the release.
void RestartInstrument(Channel& channel, const Instrument& instrument) {
  RestartEnvelopes(channel);
  channel.fadeoutSpeed = instrument.fadeout;
  channel.tremorOnPhase = 0;
  channel.tremorCountdown = 0;
  channel.retrigCount = 0;
  channel.panningSustainHeld = 0;
  channel.panningSustainLocked = 0;
}

// A real note start: the selected instrument's sample for the note, from frame 0. A
// note that lands at or past the table's top is ignored.
bool StartNote(Player& player, Channel& channel, uint8_t noteIndex) {
  const Song* song = player.song;
  Channel probe = channel;
  probe.instrumentIndex = channel.selectedInstrument;
  probe.noteIndex = noteIndex;
  const Sample& sample = *ChooseInstrument(player, probe).sample;
  const int32_t real = noteIndex + sample.relativeNote;
  if (real >= 119) return false;
  channel.instrumentIndex = channel.selectedInstrument;
  channel.noteIndex = noteIndex;
  channel.realNote = uint8_t(real < 0 ? 0 : real);
  channel.finetune = TrackerFinetune(player, sample.finetune);
  channel.notePeriod = TrackerNotePeriod(channel.realNote, channel.finetune, song->songFlags);
  // Below the table FastTracker 2 reads what lies before it and plays the sample all but
  // standing still; the longest period does the same without reading out of bounds.
  if (real < 0) channel.notePeriod = BelowTablePeriod;
  channel.period = channel.notePeriod;
  channel.periodOffset = 0;
  channel.heldPeriodOffset = 0;
  channel.voice->startOffset = 0;
  if ((channel.waveforms & 0x0F) < 4) channel.vibratoPosition = 0;
  if ((channel.waveforms >> 4) < 4) channel.tremoloPosition = 0;
  channel.updateFlags |= UpdateTrigger | UpdatePitch;
  return true;
}

// Tone portamento's target: the cell's note on the playing sample and the channel's
// finetune, and the direction toward it.
void SetPortaTarget(const Player& player, Channel& channel, const PatternCell& cell) {
  const Song* song = player.song;
  if (!IsPlayableNote(cell.note)) return;
  const Sample& sample = *ChooseInstrument(player, channel).sample;
  const uint8_t real = uint8_t(cell.note - 1 + sample.relativeNote);
  channel.notePeriod = TrackerNotePeriod(real, channel.finetune, song->songFlags);
  channel.portaTarget = channel.notePeriod;
  if (channel.portaTarget < channel.period) {
    channel.portaDirection = PortaDownward;
  } else if (channel.portaTarget > channel.period) {
    channel.portaDirection = PortaUpward;
  } else {
    channel.portaDirection = PortaNone;
  }
}

// The output period a row starts with: an arpeggio's ends with its row, an effect
// column vibrato's when the new row has none; the volume column's stays.
void RestoreOutputPeriod(Channel& channel, const PatternCell& cell) {
  const bool vibratoBefore = channel.lastEffect == EffectVibrato || channel.lastEffect == EffectVibratoVolumeSlide;
  const bool vibratoNow = cell.effect == EffectVibrato || cell.effect == EffectVibratoVolumeSlide;
  const bool arpeggioBefore = channel.lastEffect == EffectArpeggio && channel.lastEffectParam != 0;
  if (arpeggioBefore || (vibratoBefore && !vibratoNow)) channel.heldPeriodOffset = 0;
  channel.lastEffect = cell.effect;
  channel.lastEffectParam = cell.effectParam;
}

// The cell's note, instrument number and key-off on the row's first tick.
void TakeCell(Player& player, Channel& channel, const PatternCell& cell) {
  const InstrumentChoice playing = ChooseInstrument(player, channel);
  if (IsKeyOffNow(cell) || cell.note == KeyOffNote) {
    // The note beside K00 is ignored; an instrument number only brings back the
    // playing sample's volume and panning, and the release stays.
    TrackerKeyOff(channel, *playing.instrument);
    if (cell.instrument != 0) TakeSampleDefaults(channel, *playing.sample);
    return;
  }
  const bool portamento = HoldsNoteBack(cell);
  if (IsPlayableNote(cell.note) && !portamento && StartNote(player, channel, uint8_t(cell.note - 1))) {
    if (SetsFinetune(cell)) {
      channel.finetune = FinetuneOf(cell);
      channel.notePeriod = TrackerNotePeriod(channel.realNote, channel.finetune, player.song->songFlags);
      channel.period = channel.notePeriod;
    }
    if (cell.instrument != 0) {
      const InstrumentChoice started = ChooseInstrument(player, channel);
      TakeSampleDefaults(channel, *started.sample);
      RestartInstrument(channel, *started.instrument);
    }
    return;
  }
  // An instrument number without a note start: the playing sample's defaults, the
  // playing instrument restarted; the number only chooses the next note's instrument.
  if (cell.instrument != 0) {
    TakeSampleDefaults(channel, *playing.sample);
    RestartInstrument(channel, *playing.instrument);
  }
  if (portamento) SetPortaTarget(player, channel, cell);
}

// A note released before this tick leaves a loop that ends at the sustain point and plays
// on past it; on the key-off's own tick the loop still turns.
EnvelopeShape AsReleased(EnvelopeShape shape, const Channel& channel) {
  if (channel.keyOff && channel.releasedBefore && (shape.flags & EnvelopeSustain) &&
      shape.loopEnd == shape.sustainPoint)
    shape.flags = uint8_t(shape.flags & ~EnvelopeLoop);
  return shape;
}

void StepEnvelopesAndFadeout(Channel& channel, const Instrument& instrument) {
  if ((TrackerVolumeEnvelopeFlags(instrument) & EnvelopeOn) && !channel.volumeEnvelopeDone)
    StepEnvelope(AsReleased(VolumeEnvelopeOf(instrument), channel), VolumeCursorOf(channel), channel, UpdateVolume);
  if ((TrackerPanningEnvelopeFlags(instrument) & EnvelopeOn) && !channel.panningEnvelopeDone &&
      !channel.panningSustainLocked) {
    const int32_t tick = channel.panningEnvelopeTick;
    StepEnvelope(AsReleased(PanningEnvelopeOf(instrument), channel), PanningCursorOf(channel), channel,
                 UpdatePanning);
    // A step that holds at the sustain point leaves the envelope's tick where it was.
    channel.panningSustainHeld = (TrackerPanningEnvelopeFlags(instrument) & EnvelopeSustain) &&
                                 channel.panningEnvelopePoint == instrument.panningSustainPoint &&
                                 channel.panningEnvelopeTick == tick;
  }
  if (channel.keyOff && channel.fadeoutSpeed != 0) {
    // A note faded out is over: no instrument number or portamento brings it back. It
    // stops a tick after it reached nothing, when the voice's ramp down has ended too.
    if (channel.fadeoutVolume == 0) channel.voice->sample = nullptr;
    const int32_t level = channel.fadeoutVolume - channel.fadeoutSpeed;
    channel.fadeoutVolume = level < 0 ? 0 : level;
  }
  channel.releasedBefore = channel.keyOff;
}

// Every tick ends alike: envelopes, fadeout and auto-vibrato after both columns, the
// offsets that stay kept for the next tick, and the volume always handed on, so a
// global volume change reaches every channel by the next tick.
void FinishTick(Player& player, Channel& channel) {
  const InstrumentChoice choice = ChooseInstrument(player, channel);
  StepEnvelopesAndFadeout(channel, *choice.instrument);
  channel.heldPeriodOffset = channel.periodOffset;
  TrackerAutoVibrato(channel, *choice.instrument, player.song->songFlags);
  channel.updateFlags |= UpdateVolume | UpdatePitch;
  UpdateVoice(player, channel, choice.sample);
}

EffectContext ContextFor(Player& player, Channel& channel, const PatternCell& cell, bool* jumped) {
  const InstrumentChoice choice = ChooseInstrument(player, channel);
  return {&player,       player.song,    &player.position, &channel,       choice.instrument, choice.sample,
          cell,          channel.period, channel.volume,   channel.panning, jumped};
}

// The delayed cell on its tick: a fresh note (the cell's or the last one) from the
// selected instrument, every counter restarted, volume and panning reset only with an
// instrument number, then the volume column's set-volume or set-panning. A delayed
// key-off releases and restarts the envelopes without restarting the sample.
void StartDelayedCell(Player& player, Channel& channel, const PatternCell& cell) {
  if (cell.note == KeyOffNote) {
    TrackerKeyOff(channel, *ChooseInstrument(player, channel).instrument);
  } else {
    const uint8_t note = IsPlayableNote(cell.note) ? uint8_t(cell.note - 1) : channel.noteIndex;
    StartNote(player, channel, note);
  }
  const InstrumentChoice playing = ChooseInstrument(player, channel);
  if (cell.instrument != 0) TakeSampleDefaults(channel, *playing.sample);
  RestartInstrument(channel, *playing.instrument);
  if (SetsVolumeOrPanning(cell.volumeColumn)) TrackerVolumeColumnRowStart(channel, cell.volumeColumn);
}

}  // namespace

// FastTracker 2 moves the panning envelope back for the release only when that envelope is
// off (an inverted test): one already waiting at its sustain point stays there for good.
void TrackerKeyOff(Channel& channel, const Instrument& instrument) {
  if (!channel.keyOff && channel.panningSustainHeld) channel.panningSustainLocked = 1;
  channel.keyOff = 1;
  if (!(TrackerVolumeEnvelopeFlags(instrument) & EnvelopeOn)) {
    channel.volume = 0;
    channel.volumeOffset = 0;
  }
  channel.updateFlags |= UpdateVolume;
}

const PlayerRuleSet TrackerRuleSet = {TrackerRowChannel, TrackerTickChannel, SetSideTargetsSquareRoot,
                                       SetVoiceStepUnlimited, StartTrackerSong};

void StartTrackerSong(Player& player) { player.fineFinetune = WriterKeepsFineFinetune(player.song); }

// The row's length does not matter here: key-offs and delays count within a repetition.
void TrackerRowChannel(Player& player, Channel& channel, const PatternCell& cell, int32_t, bool* jumped) {
  channel.updateFlags = 0;
  RestoreOutputPeriod(channel, cell);
  channel.periodOffset = channel.heldPeriodOffset;
  // A tone portamento's instrument number leaves the next note's instrument as it was.
  if (cell.instrument != 0 && (!HoldsNoteBack(cell) || NoteDelayOf(cell) != 0))
    channel.selectedInstrument = uint8_t(cell.instrument - 1);
  // A delayed cell does nothing on the row's first tick but choose the instrument.
  if (NoteDelayOf(cell) == 0) {
    TakeCell(player, channel, cell);
    if (cell.volumeColumn != 0) TrackerVolumeColumnRowStart(channel, cell.volumeColumn);
    EffectContext context = ContextFor(player, channel, cell, jumped);
    TrackerEffectRowStart(context);
  }
  FinishTick(player, channel);
}

void TrackerTickChannel(Player& player, Channel& channel, const PatternCell& cell) {
  channel.updateFlags = 0;
  channel.periodOffset = channel.heldPeriodOffset;
  const int32_t t = RepetitionTick(player.position);
  if (cell.volumeColumn != 0) TrackerVolumeColumnTick(channel, cell.volumeColumn, player.song->songFlags);
  const int32_t delay = NoteDelayOf(cell);
  if (delay != 0 && t == delay) StartDelayedCell(player, channel, cell);
  // Kxx counts the whole row's ticks, its pattern-delay repetitions too.
  if (cell.effect == EffectKeyOff && cell.effectParam != 0 && player.position.tick == cell.effectParam)
    TrackerKeyOff(channel, *ChooseInstrument(player, channel).instrument);
  EffectContext context = ContextFor(player, channel, cell, nullptr);
  TrackerEffectTick(context, t);
  FinishTick(player, channel);
}
