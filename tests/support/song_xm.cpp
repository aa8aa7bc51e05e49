// Built songs written with the tools' XM writer and read back with the loader.
#include "support/song_xm.h"

#include <algorithm>

#include "music/loader.h"

namespace {

// Turns a song in memory into XM bytes and loads those bytes as a second, separate song. XmSongOf
// walks the song from the top, copying patterns, instruments and their samples into writer
// records, and LoadedFromXm passes the result through WriteXm and the loader. Values the file
// stores differently, such as key-off notes, loop types and the fadeout, are converted in the
// copies, so the source song stays unchanged.
constexpr uint8_t FileKeyOffNote = 97;

uint8_t FileLoopType(uint8_t loopMode) {
  if (loopMode == LoopForward) return 1;
  if (loopMode == LoopPingPong) return 2;
  return 0;
}

XmSample XmSampleOf(const Sample& sample) {
  XmSample written;
  written.name = sample.name;
  // A sample without data is written with no frames, whatever its length says.
  if (sample.data) written.frames.assign(sample.data, sample.data + sample.length);
  written.loopType = FileLoopType(sample.loopMode);
  // With loop type 0 the record keeps its default loop range, so the whole-length range
  // CreateSample stores for an unlooped sample isn't written.
  if (written.loopType != 0) {
    written.loopStart = sample.loopStart;
    written.loopLength = sample.loopLength;
  }
  written.volume = sample.volume;
  written.finetune = sample.finetune;
  // Clamped before narrowing to a byte: 300 becomes 255, where a bare cast would wrap it to 44.
  written.panning = uint8_t(std::min(std::max(sample.panning, 0), 255));
  written.relativeNote = sample.relativeNote;
  return written;
}

std::vector<EnvelopePoint> PointsOf(const EnvelopePoint* points, uint8_t count) {
  // The count is capped at MaxEnvelopePoints so the copy can't run past the envelope array.
  return std::vector<EnvelopePoint>(points, points + std::min<int>(count, MaxEnvelopePoints));
}

XmInstrument XmInstrumentOf(const Instrument& instrument) {
  XmInstrument written;
  written.name = instrument.name;
  // Each slot below sampleCount is dereferenced, so none of them may be null.
  for (int32_t s = 0; s < instrument.sampleCount; ++s)
    written.samples.push_back(XmSampleOf(*instrument.samples[s]));
  std::copy(instrument.noteSamples, instrument.noteSamples + NoteCount, written.noteSamples);
  written.volumeEnvelope = PointsOf(instrument.volumeEnvelope, instrument.volumePointCount);
  written.panningEnvelope = PointsOf(instrument.panningEnvelope, instrument.panningPointCount);
  written.volumeSustainPoint = instrument.volumeSustainPoint;
  written.volumeLoopStart = instrument.volumeLoopStart;
  written.volumeLoopEnd = instrument.volumeLoopEnd;
  written.panningSustainPoint = instrument.panningSustainPoint;
  written.panningLoopStart = instrument.panningLoopStart;
  written.panningLoopEnd = instrument.panningLoopEnd;
  written.volumeEnvelopeFlags = instrument.volumeEnvelopeFlags;
  written.panningEnvelopeFlags = instrument.panningEnvelopeFlags;
  written.vibratoType = instrument.vibratoType;
  written.vibratoSweep = instrument.vibratoSweep;
  written.vibratoDepth = instrument.vibratoDepth;
  written.vibratoRate = instrument.vibratoRate;
  // Integer halving drops an odd value's last bit: 1000 is written as 500, and 5 as 2.
  written.fadeout = uint16_t(instrument.fadeout / 2);
  return written;
}

XmPattern XmPatternOf(const Pattern& pattern, int16_t channels) {
  XmPattern written;
  written.rows = pattern.rows;
  if (pattern.cells)
    written.cells.assign(pattern.cells, pattern.cells + size_t(pattern.rows) * size_t(channels));
  // Runs on the copied cells, after the assign, so the song in memory keeps its own KeyOffNote.
  for (PatternCell& cell : written.cells)
    if (cell.note == KeyOffNote) cell.note = FileKeyOffNote;
  return written;
}

}  // namespace

XmSong XmSongOf(const Song* song) {
  XmSong written;
  written.name = song->title;
  written.tracker = song->trackerName;
  written.restartPosition = uint16_t(song->restartPosition);
  written.channels = uint16_t(song->channelCount);
  written.flags = song->songFlags;
  written.speed = uint16_t(song->defaultSpeed);
  written.bpm = uint16_t(song->defaultBpm);
  // A negative length counts as 0; otherwise the end of the range would lie before its start.
  written.orders.assign(song->orderTable, song->orderTable + std::max<int16_t>(song->songLength, 0));
  for (int32_t p = 0; p < song->patternCount; ++p)
    written.patterns.push_back(XmPatternOf(song->patterns[p], song->channelCount));
  for (int32_t i = 0; i < song->instrumentCount; ++i)
    written.instruments.push_back(XmInstrumentOf(song->instruments[i]));
  return written;
}

// The caller owns the returned song as well as the one passed in, and releases each separately.
Song* LoadedFromXm(const Song* song) {
  const std::vector<uint8_t> bytes = WriteXm(XmSongOf(song));
  return LoadSongFromMemory(bytes.data(), bytes.size(), LoadOptions{}).song;
}
