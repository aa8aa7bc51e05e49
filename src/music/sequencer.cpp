// The sequencer: the tick and row clock of a song, the per-channel row and tick
// processing, the song position commands and the hand-over to the voices.
#include "music/sequencer.h"

#include "music/effects.h"
#include "music/envelopes.h"
#include "music/pitch.h"

namespace {

constexpr float VolumeScale = 255.0f / 34359738368.0f;  // 255 / 2^35, exact in single precision
constexpr float TempoBeatFactor = 0.4f;                 // single precision on purpose
constexpr float TempoMillisecond = 0.001f;
constexpr int32_t HighestBreakRow = 63;
constexpr uint8_t SpeedBpmSplit = 32;  // effect F below this sets the speed

// The channels that fit the channel table; a wider song keeps its row stride.
int32_t PlayedChannels(const Song* song) {
  if (song->channelCount <= 0) return 0;
  return song->channelCount > ChannelTableSize ? ChannelTableSize : song->channelCount;
}

const Pattern* CurrentPattern(const Song* song, const SongPosition& position) {
  if (song->patterns == nullptr || position.order < 0 || position.order >= 256) return nullptr;
  const int32_t number = song->orderTable[position.order];
  return number < song->patternCount ? &song->patterns[number] : nullptr;
}

int32_t CurrentPatternRows(const Song* song, const SongPosition& position) {
  const Pattern* pattern = CurrentPattern(song, position);
  return pattern ? pattern->rows : 0;
}

// The cells of the current row; null when the pattern holds none (no rows or no cells).
const PatternCell* CurrentRowCells(const Song* song, const SongPosition& position) {
  const Pattern* pattern = CurrentPattern(song, position);
  if (pattern == nullptr || pattern->cells == nullptr || song->channelCount <= 0) return nullptr;
  if (position.row < 0 || position.row >= pattern->rows) return nullptr;
  return pattern->cells + int64_t(position.row) * song->channelCount;
}

// Ticks the row will last: the speed and pattern delay that its cells set, in channel
// order, so a channel sees what a later one changes before the row's later ticks come.
int32_t RowTicks(const SongPosition& position, const PatternCell* cells, int32_t channels) {
  int32_t speed = position.speed, delay = position.patternDelayTicks;
  for (int32_t c = 0; c < channels; ++c) {
    const PatternCell& cell = cells[c];
    if (cell.effect == EffectSpeedOrBpm && cell.effectParam < SpeedBpmSplit) speed = cell.effectParam;
    if (cell.effect == EffectExtended && HighNibble(cell.effectParam) == ExtendedPatternDelay)
      delay = LowNibble(cell.effectParam) * speed;
  }
  return speed + delay < 1 ? 1 : speed + delay;
}

// The tick of the row on which the cell releases its note, or -1. Kxx releases on tick
// xx, and not at all when the row is shorter; a key-off note on the row start, or on
// the tick of its note delay when that falls within the row.
int32_t ReleaseTick(const PatternCell& cell, int32_t rowTicks) {
  if (cell.note == KeyOffNote) {
    const int32_t delay = NoteDelayOf(cell);
    return delay < rowTicks ? delay : 0;
  }
  if (cell.effect == EffectKeyOff) return cell.effectParam < rowTicks ? cell.effectParam : -1;
  return -1;
}

// Envelopes and fadeout, every tick before the effect column. A released note that has
// no volume envelope goes silent on every row start and on the tick it is released.
void StepEnvelopesAndFadeout(Channel& channel, const Instrument& instrument, bool silenceReleased) {
  if (instrument.volumeEnvelopeFlags & EnvelopeOn) {
    if (!channel.volumeEnvelopeDone) {
      StepEnvelope(VolumeEnvelopeOf(instrument), VolumeCursorOf(channel), channel, UpdateVolume);
    }
  } else if (silenceReleased && channel.keyOff) {
    // Deliberate: silent until an instrument number; pinned by KeyOff.WithoutVolumeEnvelopeSilencesAtOnce.
    channel.envelopeVolume = 0;
  }
  if ((instrument.panningEnvelopeFlags & EnvelopeOn) && !channel.panningEnvelopeDone) {
    StepEnvelope(PanningEnvelopeOf(instrument), PanningCursorOf(channel), channel, UpdatePanning);
  }
  if (channel.keyOff) {
    channel.fadeoutVolume -= instrument.fadeout;
    if (channel.fadeoutVolume < 0) channel.fadeoutVolume = 0;
    channel.updateFlags |= UpdateVolume;
  }
}

// A note cell's period from the chosen sample; under tone portamento it only becomes the
// slide's target and the channel keeps sounding its old period, with its finetune. E5x
// tunes the cell's note alone and never the sample, which other notes share.
void TakeNote(const Song* song, Channel& channel, const PatternCell& cell, const Sample& sample, bool portamento) {
  if (!IsPlayableNote(cell.note)) return;
  channel.realNote = uint8_t(cell.note - 1 + sample.relativeNote);
  if (!portamento) channel.finetune = sample.finetune;
  if (SetsFinetune(cell)) channel.finetune = FinetuneOf(cell);
  channel.notePeriod = NotePeriod(channel.realNote, channel.finetune, song->songFlags);
  if (!portamento) channel.period = channel.notePeriod;
  channel.updateFlags |= UpdateTrigger;
}

void ProcessRowChannel(Player& player, Channel& channel, const PatternCell& cell, int32_t rowTicks,
                       bool* jumped) {
  const Song* song = player.song;
  const bool portamento = HoldsNoteBack(cell);
  if (cell.instrument != 0 && !portamento) channel.instrumentIndex = uint8_t(cell.instrument - 1);
  if (IsPlayableNote(cell.note) && !portamento) channel.noteIndex = uint8_t(cell.note - 1);
  const InstrumentChoice choice = ChooseInstrument(player, channel);
  EffectContext context = {&player,           song,          &player.position, &channel,
                           choice.instrument, choice.sample, cell,             channel.period,
                           channel.volume,    channel.panning, jumped};

  // The last tremolo offset stays in the volume when the tremolo ends.
  // Deliberate; pinned by EffectTremolo.LastOffsetStaysInTheVolumeWhenTheTremoloEnds.
  if (channel.lastEffect == EffectTremolo && cell.effect != EffectTremolo)
    channel.volume += channel.volumeOffset;
  channel.volumeOffset = 0;
  channel.updateFlags = 0;
  channel.lastEffect = cell.effect;

  TakeNote(song, channel, cell, *choice.sample, portamento);
  channel.periodOffset = 0;
  channel.updateFlags |= UpdatePitch | UpdateVolume;
  if (cell.instrument != 0) ResetChannel(channel, *choice.sample);
  if (cell.volumeColumn != 0) ApplyVolumeColumn(channel, cell.volumeColumn);
  if (ReleaseTick(cell, rowTicks) == 0) channel.keyOff = 1;

  StepEnvelopesAndFadeout(channel, *choice.instrument, true);
  ApplyEffectRowStart(context);
  AutoVibrato(channel, *choice.instrument);
  UpdateVoice(player, channel, choice.sample);
}

void ProcessTickChannel(Player& player, Channel& channel, const PatternCell& cell) {
  const Song* song = player.song;
  const InstrumentChoice choice = ChooseInstrument(player, channel);
  EffectContext context = {&player,           song,          &player.position, &channel,
                           choice.instrument, choice.sample, cell,             channel.period,
                           channel.volume,    channel.panning, nullptr};
  channel.volumeOffset = 0;
  channel.periodOffset = 0;
  channel.updateFlags = 0;

  const int32_t rowTicks = player.position.speed + player.position.patternDelayTicks;
  const bool release = ReleaseTick(cell, rowTicks) == player.position.tick;
  if (release) channel.keyOff = 1;
  StepEnvelopesAndFadeout(channel, *choice.instrument, release);
  if (cell.volumeColumn != 0) ApplyVolumeColumnTick(channel, cell.volumeColumn);
  ApplyEffectTick(context);
  AutoVibrato(channel, *choice.instrument);
  UpdateVoice(player, channel, choice.sample);
}

// The order after the last one; a restart position outside the song plays from the start.
int32_t OrderAfterEnd(const Song* song) {
  if (song->restartPosition < 0 || song->restartPosition >= song->songLength) return 0;
  return song->restartPosition;
}

// The panning envelope swings around the channel panning, less so near the sides.
int32_t EnvelopedPanning(const Channel& channel) {
  int64_t distance = channel.panning - int64_t(128);
  if (distance < 0) distance = -distance;
  int64_t pan = ((128 - distance) / 32) * (int64_t(channel.envelopePanning) - 32) + channel.panning;
  return pan < 0 ? 0 : (pan > 255 ? 255 : int32_t(pan));
}

// A note start on a sounding voice copies it into the partner slot, which plays the
// new note, and lets the old slot ramp down to silence.
Voice* HandOverVoice(Player& player, Channel& channel) {
  Voice* voice = channel.voice;
  if (voice->sample == nullptr) return voice;
  const int32_t partner = voice->slot < PartnerSlotDistance ? voice->slot + PartnerSlotDistance
                                                            : voice->slot - PartnerSlotDistance;
  player.voices[partner] = *voice;
  player.voices[partner].slot = partner;
  voice->volume = 0;
  voice->targetLeft = 0;
  voice->targetRight = 0;
  channel.voice = &player.voices[partner];
  return channel.voice;
}

void StartSample(Voice& voice, const Sample* sample) {
  voice.sample = sample;
  voice.noteStarts += 1;
  if (voice.startOffset >= uint64_t(sample->loopStart) + sample->loopLength) voice.startOffset = 0;
  voice.position = int32_t(voice.startOffset);
  voice.positionFraction = 0;
  voice.direction = VoiceForward;
  voice.startOffset = 0;
  voice.currentLeft = 0;
  voice.currentRight = 0;
  voice.rampFramesLeft = 0;
}

}  // namespace

// A cell note that is a playable note; 97..254 never come from a valid file and are
// treated as no note, so they neither start a sample nor index past the note map.
bool IsPlayableNote(uint8_t note) { return note >= 1 && note <= NoteCount; }

InstrumentChoice ChooseInstrument(const Player& player, const Channel& channel) {
  const Song* song = player.song;
  if (song->instruments == nullptr || channel.instrumentIndex >= song->instrumentCount) {
    return {&player.noInstrument, &player.noSample};
  }
  const Instrument& instrument = song->instruments[channel.instrumentIndex];
  const Sample* sample = &player.noSample;
  if (channel.noteIndex < NoteCount) {
    const uint8_t number = instrument.noteSamples[channel.noteIndex];
    if (number < MaxSamplesPerInstrument && instrument.samples[number] != nullptr) {
      sample = instrument.samples[number];
    }
  }
  return {&instrument, sample};
}

const PlayerRuleSet ShowRuleSet = {ProcessRowChannel, ProcessTickChannel, SetSideTargets, SetVoiceStep, nullptr};

void SetSideTargets(Voice& voice, int32_t panning, int32_t volume) {
  voice.targetLeft = int32_t(int64_t(255 - panning) * volume / 255);
  voice.targetRight = int32_t(int64_t(panning) * volume / 255);
}

void SetBpm(Player& player, int32_t bpm) {
  // Tempo 0 or below has no tick length; it plays as the slowest tempo instead.
  if (bpm < 1) bpm = 1;
  double frames = 1000.0 / (double(bpm) * double(TempoBeatFactor)) * double(player.settings.outputRate) *
                  double(TempoMillisecond);
  const int32_t samplesPerTick = int32_t(frames);
  player.position.samplesPerTick = samplesPerTick < 1 ? 1 : samplesPerTick;
}

void SequencerTick(Player& player) {
  const Song* song = player.song;
  SongPosition& position = player.position;
  if (song == nullptr) return;
  if (position.tick == 0) {
    if (position.nextOrder >= 0) position.order = position.nextOrder;
    if (position.nextRow >= 0) position.row = position.nextRow;
    // A break or loop to a row that this pattern does not have plays its first row.
    if (position.row >= CurrentPatternRows(song, position)) position.row = 0;
    ProcessRow(player);
    if (position.nextRow == -1) {
      position.nextRow = position.row + 1;
      if (position.nextRow >= CurrentPatternRows(song, position)) {
        position.nextOrder = position.order + 1;
        if (position.nextOrder >= song->songLength) position.nextOrder = OrderAfterEnd(song);
        // Only the tracker's pattern loop leaves a row here; it is 0 otherwise.
        position.nextRow = position.carriedBreakRow;
        position.carriedBreakRow = 0;
      }
    }
  } else {
    ProcessTick(player);
  }
  position.tick += 1;
  if (position.tick >= position.speed + position.patternDelayTicks) {
    position.patternDelayTicks = 0;
    position.tick = 0;
  }
}

void ProcessRow(Player& player) {
  player.position.nextOrder = -1;
  player.position.nextRow = -1;
  bool jumped = false;
  const PatternCell* cells = CurrentRowCells(player.song, player.position);
  if (cells == nullptr) return;
  const int32_t channels = PlayedChannels(player.song);
  const int32_t rowTicks = RowTicks(player.position, cells, channels);
  for (int32_t c = 0; c < channels; ++c) player.rules->rowChannel(player, player.channels[c], cells[c], rowTicks, &jumped);
}

void ProcessTick(Player& player) {
  const PatternCell* cells = CurrentRowCells(player.song, player.position);
  if (cells == nullptr) return;
  const int32_t channels = PlayedChannels(player.song);
  for (int32_t c = 0; c < channels; ++c) player.rules->tickChannel(player, player.channels[c], cells[c]);
}

void UpdateVoice(Player& player, Channel& channel, const Sample* sample) {
  if (int64_t(channel.period) + channel.periodOffset == 0) channel.updateFlags &= uint8_t(~UpdatePitch);
  Voice* voice = channel.voice;
  if (channel.updateFlags & UpdateTrigger) {
    voice = HandOverVoice(player, channel);
    StartSample(*voice, sample);
    if (channel.updateFlags & UpdateStop) voice->sample = nullptr;
  }
  if (channel.updateFlags & UpdateVolume) {
    double level = double(channel.volume + channel.volumeOffset) * channel.envelopeVolume *
                   channel.fadeoutVolume * player.position.globalVolume * double(VolumeScale);
    voice->volume = int32_t(level);
    player.rules->sideTargets(*voice, voice->panning, voice->volume);
  }
  if (channel.updateFlags & UpdatePanning) {
    voice->panning = EnvelopedPanning(channel);
    player.rules->sideTargets(*voice, voice->panning, voice->volume);
  }
  if (channel.updateFlags & UpdatePitch)
    player.rules->voiceStep(*voice, channel.period, channel.periodOffset, player.song->songFlags,
                            player.settings.outputRate);
  if (channel.updateFlags & UpdateRewind) {
    voice->position = 0;
    voice->positionFraction = 0;
    voice->startOffset = 0;
    // Frame 0 lies before a ping-pong loop's start: playing it backwards would leave the sample.
    voice->direction = VoiceForward;
  }
}

void PositionJump(EffectContext& context) {
  SongPosition& position = *context.position;
  position.nextRow = 0;
  position.nextOrder = context.cell.effectParam < context.song->songLength ? context.cell.effectParam : 0;
  *context.jumped = true;
}

// A later break keeps the order of an earlier jump in the same row and sets the row.
void PatternBreak(EffectContext& context) {
  SongPosition& position = *context.position;
  const int32_t row = HighNibble(context.cell.effectParam) * 10 + LowNibble(context.cell.effectParam);
  position.nextRow = row > HighestBreakRow ? 0 : row;
  if (!*context.jumped) position.nextOrder = position.order + 1;
  if (position.nextOrder >= context.song->songLength) position.nextOrder = 0;
}

void PatternLoop(EffectContext& context) {
  Channel& channel = *context.channel;
  const uint8_t count = LowNibble(context.cell.effectParam);
  if (count == 0) {
    channel.loopRow = context.position->row;
    return;
  }
  channel.loopCount = channel.loopCount == 0 ? count : channel.loopCount - 1;
  if (channel.loopCount != 0) context.position->nextRow = channel.loopRow;
}

void PatternDelay(EffectContext& context) {
  context.position->patternDelayTicks = LowNibble(context.cell.effectParam) * context.position->speed;
}

void SetSpeedOrBpm(EffectContext& context) {
  const uint8_t param = context.cell.effectParam;
  if (param < SpeedBpmSplit) {
    context.position->speed = param;
  } else {
    SetBpm(*context.player, param);
  }
}

void ResetSongPosition(Player& player) {
  SongPosition& position = player.position;
  const Song* song = player.song;
  position = SongPosition{};
  position.globalVolume = song ? song->initialGlobalVolume : 64;
  position.nextOrder = -1;
  position.nextRow = -1;
  position.speed = song ? song->defaultSpeed : 6;
  SetBpm(player, song ? song->defaultBpm : 125);
}
