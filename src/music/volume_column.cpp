// The volume column: set volume, slides, vibrato, panning and tone portamento, on
// the row start and on the later ticks of the row.
#include <cstdint>

#include "music/effects.h"
#include "music/oscillators.h"
#include "music/pitch.h"

namespace {

enum VolumeCommand : uint8_t {
  VolumeSlideDown = 0x6,
  VolumeSlideUp = 0x7,
  FineVolumeDown = 0x8,
  FineVolumeUp = 0x9,
  VibratoSpeed = 0xA,
  VibratoDepth = 0xB,
  SetPanning = 0xC,
  PanningSlideLeft = 0xD,
  PanningSlideRight = 0xE,
  TonePorta = 0xF,
};

constexpr uint8_t SetVolumeFirst = 0x10;
constexpr uint8_t SetVolumeLast = 0x50;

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
    case VolumeSlideDown: SlideDown(channel, y); break;
    case VolumeSlideUp: SlideUp(channel, y); break;
    case FineVolumeDown: SlideDown(channel, y); break;
    case FineVolumeUp: SlideUp(channel, y); break;
    case VibratoSpeed: channel.vibratoSpeed = y; break;
    case VibratoDepth: channel.vibratoDepth = y; break;
    case SetPanning: SetPanningColumn(channel, y); break;
    case PanningSlideLeft: SlidePanning(channel, -y); break;
    case PanningSlideRight: SlidePanning(channel, y); break;
    case TonePorta: StartTonePorta(channel, y); break;
    default: break;  // 0x01..0x0F and 0x51..0x5F do nothing
  }
}

void ApplyVolumeColumnTick(Channel& channel, uint8_t volumeColumn) {
  const uint8_t y = LowNibble(volumeColumn);
  switch (HighNibble(volumeColumn)) {
    case VolumeSlideDown: SlideDown(channel, y); break;
    case VolumeSlideUp: SlideUp(channel, y); break;
    case VibratoDepth: VibratoColumnTick(channel, y); break;
    case PanningSlideLeft: SlidePanning(channel, -y); break;
    case PanningSlideRight: SlidePanning(channel, y); break;
    case TonePorta: TonePortamento(channel); break;
    default: break;
  }
}
