// The volume column under the tracker's rules: set-volume, the fine slides, vibrato
// speed and depth, panning and the portamento set-up on the row's first tick; the
// slides, vibrato and portamento on the later ticks only.
#include "music/oscillators.h"
#include "music/tracker_rules.h"

namespace {

// Volume commands work from the base volume: what tremolo or tremor left goes.
void SetBaseVolume(Channel& channel, int32_t volume) {
  channel.volume = volume;
  channel.volumeOffset = 0;
  channel.updateFlags |= UpdateVolume;
}

// Limited to 0..255; a slide left by 0 sets the far left, as FastTracker 2 does.
void SlidePanning(Channel& channel, int32_t amount, bool left) {
  int32_t panning = left ? (amount == 0 ? 0 : channel.panning - amount) : channel.panning + amount;
  channel.panning = panning < 0 ? 0 : (panning > 255 ? 255 : panning);
  channel.updateFlags |= UpdatePanning;
}

}  // namespace

void TrackerVolumeColumnRowStart(Channel& channel, uint8_t volumeColumn) {
  if (volumeColumn >= SetVolumeFirst && volumeColumn <= SetVolumeLast) {
    SetBaseVolume(channel, volumeColumn - SetVolumeFirst);
    return;
  }
  const uint8_t y = LowNibble(volumeColumn);
  switch (HighNibble(volumeColumn)) {
    case ColumnFineDown: SetBaseVolume(channel, LowerVolume(channel.volume, y)); break;
    case ColumnFineUp: SetBaseVolume(channel, RaiseVolume(channel.volume, y)); break;
    case ColumnVibratoSpeed: if (y != 0) channel.vibratoSpeed = y; break;
    case ColumnVibratoDepth: if (y != 0) channel.vibratoDepth = y; break;
    case ColumnSetPanning:
      channel.panning = y * 16;
      channel.updateFlags |= UpdatePanning;
      break;
    case ColumnTonePorta: if (y != 0) channel.portaSpeed = uint8_t(y * 16); break;
    default: break;  // the slides wait for the later ticks; 0x51..0x5F do nothing
  }
}

void TrackerVolumeColumnTick(Channel& channel, uint8_t volumeColumn, uint16_t songFlags) {
  const uint8_t y = LowNibble(volumeColumn);
  switch (HighNibble(volumeColumn)) {
    case ColumnSlideDown: SetBaseVolume(channel, LowerVolume(channel.volume, y)); break;
    case ColumnSlideUp: SetBaseVolume(channel, RaiseVolume(channel.volume, y)); break;
    case ColumnVibratoDepth:
      if (y != 0) channel.vibratoDepth = y;
      TrackerVibrato(channel, songFlags);
      break;
    case ColumnPanningLeft: SlidePanning(channel, y, true); break;
    case ColumnPanningRight: SlidePanning(channel, y, false); break;
    case ColumnTonePorta: TrackerTonePortamento(channel, songFlags); break;
    default: break;
  }
}
