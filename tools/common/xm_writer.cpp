// XM module bytes from plain records, little-endian throughout.
#include "common/xm_writer.h"

#include <algorithm>

namespace {

// Collects the file's bytes in order. The wider writers are built from U8, low byte first, so the
// result does not depend on the host's byte order; bits above the field's width are dropped.
struct ByteWriter {
  std::vector<uint8_t> bytes;
  void U8(uint32_t v) { bytes.push_back(uint8_t(v)); }
  void U16(uint32_t v) { U8(v); U8(v >> 8); }
  void U32(uint32_t v) { U16(v); U16(v >> 16); }
  // A field of fixed size: longer text is cut, shorter text is filled with zeros. Text that fills
  // the field exactly has no zero after it.
  void Text(const std::string& s, size_t size) {
    for (size_t i = 0; i < size; ++i) U8(i < s.size() ? uint8_t(s[i]) : 0);
  }
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
  }
};

// The cells are packed into a buffer of their own first, because the header in front of them must
// hold their packed size.
void WritePattern(ByteWriter& out, const XmPattern& pattern, int channels) {
  std::vector<uint8_t> packed;
  bool anything = false;
  size_t cellCount = size_t(pattern.rows) * size_t(channels);
  for (size_t i = 0; i < cellCount; ++i) {
    // Cells missing at the end of the vector count as empty, and those beyond rows * channels are
    // ignored.
    PatternCell cell = i < pattern.cells.size() ? pattern.cells[i] : PatternCell{};
    const uint8_t fields[5] = {cell.note, cell.instrument, cell.volumeColumn, cell.effect, cell.effectParam};
    // Bit 7 marks a packed cell and bits 0 to 4 tell which fields follow. Note 49 with volume
    // column 0x40 gives mask 0x85 and the bytes 85 31 40; an empty cell is the single byte 80.
    uint8_t mask = 0x80;
    for (int f = 0; f < 5; ++f)
      if (fields[f]) mask |= uint8_t(1 << f);
    if (mask != 0x80) anything = true;
    // The plain form takes five bytes instead of six. Readers know it by bit 7 being clear in its
    // first byte, so a note must stay below 0x80.
    if (mask == 0x9F) {
      packed.insert(packed.end(), fields, fields + 5);  // all five present: the plain form is shorter
      continue;
    }
    packed.push_back(mask);
    for (int f = 0; f < 5; ++f)
      if (fields[f]) packed.push_back(fields[f]);
  }
  // The header's own length: 4 bytes for this field, 1 for the packing type, 2 for the rows and 2
  // for the packed size.
  out.U32(9);
  out.U8(0);
  out.U16(uint32_t(pattern.rows));
  if (!anything) {
    out.U16(0);
    return;
  }
  // The field has 16 bits, so packed data must stay below 65536 bytes; 256 rows of 32 full
  // channels take 40960.
  out.U16(uint32_t(packed.size()));
  out.bytes.insert(out.bytes.end(), packed.begin(), packed.end());
}

// The whole table is written however few points there are, since the fields after it sit at fixed
// offsets.
void WriteEnvelope(ByteWriter& out, const std::vector<EnvelopePoint>& points) {
  for (size_t i = 0; i < MaxEnvelopePoints; ++i) {
    EnvelopePoint p = i < points.size() ? points[i] : EnvelopePoint{};
    out.U16(p.position);
    out.U16(p.value);
  }
}

// Stores each frame as its difference from the one before, starting from 0 for each sample.
// Differences wrap: from 300 to -32768 is stored as 32468, and a reader's 16-bit sum wraps back to
// -32768.
void WriteSampleData(ByteWriter& out, const XmSample& sample) {
  int previous = 0;
  for (int16_t frame : sample.frames) {
    if (sample.sixteenBit) {
      out.U16(uint16_t(frame - previous));
      previous = frame;
    } else {
      // Reduced to 8 bits before subtracting, so the lost low bits never add up along the sample.
      int value = frame >> 8;
      out.U8(uint8_t(value - previous));
      previous = value;
    }
  }
}

void WriteInstrument(ByteWriter& out, const XmInstrument& instrument, uint32_t fullHeaderBytes) {
  // Without samples the header is size, name, type and sample count: 4 + 22 + 1 + 2 = 29 bytes.
  // Otherwise 241 is the least, as the fields through the fadeout fill that many.
  const uint32_t headerSize = instrument.samples.empty() ? 29 : std::max<uint32_t>(fullHeaderBytes, 241);
  size_t start = out.bytes.size();
  out.U32(headerSize);
  out.Text(instrument.name, 22);
  out.U8(0);
  out.U16(uint32_t(instrument.samples.size()));
  if (instrument.samples.empty()) return;
  // Length of one sample header: three 4-byte fields, six single bytes and a 22-byte name.
  out.U32(40);
  for (uint8_t s : instrument.noteSamples) out.U8(s);
  WriteEnvelope(out, instrument.volumeEnvelope);
  WriteEnvelope(out, instrument.panningEnvelope);
  // Limited like the tables above, so the count never promises points that were not written.
  out.U8(uint32_t(std::min<size_t>(instrument.volumeEnvelope.size(), MaxEnvelopePoints)));
  out.U8(uint32_t(std::min<size_t>(instrument.panningEnvelope.size(), MaxEnvelopePoints)));
  out.U8(instrument.volumeSustainPoint);
  out.U8(instrument.volumeLoopStart);
  out.U8(instrument.volumeLoopEnd);
  out.U8(instrument.panningSustainPoint);
  out.U8(instrument.panningLoopStart);
  out.U8(instrument.panningLoopEnd);
  out.U8(instrument.volumeEnvelopeFlags);
  out.U8(instrument.panningEnvelopeFlags);
  out.U8(instrument.vibratoType);
  out.U8(instrument.vibratoSweep);
  out.U8(instrument.vibratoDepth);
  out.U8(instrument.vibratoRate);
  out.U16(instrument.fadeout);
  while (out.bytes.size() < start + headerSize) out.U8(0);  // reserved

  for (const XmSample& sample : instrument.samples) {
    const uint32_t bytesPerFrame = sample.sixteenBit ? 2 : 1;
    // The file counts in bytes: 1000 frames of 16 bits are written as 2000, and a loop start at
    // frame 500 as 1000.
    out.U32(uint32_t(sample.frames.size()) * bytesPerFrame);
    out.U32(sample.loopStart * bytesPerFrame);
    out.U32(sample.loopLength * bytesPerFrame);
    out.U8(sample.volume);
    out.U8(uint8_t(sample.finetune));
    out.U8((sample.loopType & 3) | (sample.sixteenBit ? 0x10 : 0));
    out.U8(sample.panning);
    out.U8(uint8_t(sample.relativeNote));
    out.U8(0);
    out.Text(sample.name, 22);
  }
  // All sample headers come before the first sample's data, hence a second loop in the same order.
  for (const XmSample& sample : instrument.samples) WriteSampleData(out, sample);
}

}  // namespace

std::vector<uint8_t> WriteXm(const XmSong& song) {
  ByteWriter out;
  out.Text("Extended Module: ", 17);
  out.Text(song.name, 20);
  out.U8(0x1A);
  out.Text(song.tracker, 20);
  out.U16(0x0104);
  // The 20 is this 4-byte field and the eight 16-bit fields after it; the 256 is the order table,
  // written in full whatever the song's length.
  out.U32(20 + 256);  // header size, counted from offset 60
  out.U16(uint32_t(song.orders.size()));
  out.U16(song.restartPosition);
  out.U16(song.channels);
  out.U16(uint32_t(song.patterns.size()));
  out.U16(uint32_t(song.instruments.size()));
  out.U16(song.flags);
  out.U16(song.speed);
  out.U16(song.bpm);
  for (size_t i = 0; i < 256; ++i) out.U8(i < song.orders.size() ? song.orders[i] : 0);
  for (const XmPattern& pattern : song.patterns) WritePattern(out, pattern, song.channels);
  for (const XmInstrument& instrument : song.instruments) WriteInstrument(out, instrument, song.instrumentHeaderBytes);
  return out.bytes;
}

XmSong EndlessSong(uint16_t channels, uint16_t bpm) {
  XmSong song;
  song.channels = channels;
  song.speed = 31;
  song.bpm = bpm;
  song.orders.assign(256, 0);
  XmPattern pattern;
  pattern.rows = 256;
  pattern.cells.resize(size_t(256) * channels);
  // Effect E with parameter EF delays the row by 15 more rounds. At speed 31 that is 496 ticks a
  // row, about 9.9 seconds at tempo 125, so the 65536 rows last over seven days.
  for (size_t row = 0; row < 256; ++row) pattern.cells[row * channels] = {0, 0, 0, 0x0E, 0xEF};
  song.patterns = {pattern};
  return song;
}
