// The volume column: set volume, slides, vibrato, panning and tone portamento, on
// the row start and on the later ticks of the row.
#include <cstdint>

#include "music/effects.h"
#include "music/oscillators.h"
#include "music/pitch.h"

namespace {

void SlideDown(Channel& channel, uint8_t amount) {
  channel.volume = LowerVolume(channel.volume, amount);
  channel.updateFlags |= UpdateVolume;
}

void SlideUp(Channel& channel, uint8_t amount) {
  channel.volume = RaiseVolume(channel.volume, amount);
  channel.updateFlags |= UpdateVolume;
}

// The volume column's panning slides have no limit; the voice gets a limited value.
void SlidePanning(Channel& channel, int32_t amount) {
  channel.panning = AddSaturated(channel.panning, amount);
  channel.updateFlags |= UpdatePanning;
}

// As with effects 3 and 5 the sequencer has held a note in the cell back: the slide
// goes toward it from the next tick, and the sample is not restarted.
void StartTonePorta(Channel& channel, uint8_t amount) {
  if (amount != 0) channel.portaSpeed = uint8_t(amount * 16);
  channel.portaTarget = channel.notePeriod;
  channel.updateFlags &= uint8_t(~UpdateTrigger);
}

void SetPanningColumn(Channel& channel, uint8_t position) {
  channel.panning = position * 16;
  channel.updateFlags |= UpdatePanning;
}

void VibratoColumnTick(Channel& channel, uint8_t depth) {
  channel.vibratoDepth = depth;
  VibratoOffset(channel);
  AdvanceVibrato(channel);
}

}  // namespace

void ApplyVolumeColumn(Channel& channel, uint8_t volumeColumn) {
  if (volumeColumn >= SetVolumeFirst && volumeColumn <= SetVolumeLast) {
    channel.volume = volumeColumn - SetVolumeFirst;
    channel.updateFlags |= UpdateVolume;
    return;
  }
  const uint8_t y = LowNibble(volumeColumn);
  // Deliberate: the slides act on the row start too; pinned by VolumeColumn.VolumeAndPanningCommands.
  switch (HighNibble(volumeColumn)) {
    case ColumnSlideDown: SlideDown(channel, y); break;
    case ColumnSlideUp: SlideUp(channel, y); break;
    case ColumnFineDown: SlideDown(channel, y); break;
    case ColumnFineUp: SlideUp(channel, y); break;
    case ColumnVibratoSpeed: channel.vibratoSpeed = y; break;
    case ColumnVibratoDepth: channel.vibratoDepth = y; break;
    case ColumnSetPanning: SetPanningColumn(channel, y); break;
    case ColumnPanningLeft: SlidePanning(channel, -y); break;
    case ColumnPanningRight: SlidePanning(channel, y); break;
    case ColumnTonePorta: StartTonePorta(channel, y); break;
    default: break;  // 0x01..0x0F and 0x51..0x5F do nothing
  }
}

void ApplyVolumeColumnTick(Channel& channel, uint8_t volumeColumn) {
  const uint8_t y = LowNibble(volumeColumn);
  switch (HighNibble(volumeColumn)) {
    case ColumnSlideDown: SlideDown(channel, y); break;
    case ColumnSlideUp: SlideUp(channel, y); break;
    case ColumnVibratoDepth: VibratoColumnTick(channel, y); break;
    case ColumnPanningLeft: SlidePanning(channel, -y); break;
    case ColumnPanningRight: SlidePanning(channel, y); break;
    case ColumnTonePorta: TonePortamento(channel); break;
    default: break;
  }
}
