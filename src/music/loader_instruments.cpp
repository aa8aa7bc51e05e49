// The XM loader's instrument part: instrument headers, sample headers and the
// delta-coded sample data, turned into 16-bit frames with their loop guard frame.
#include "music/loader_reader.h"

namespace {

constexpr int32_t InstrumentStartBytes = 29;   // header size, name, type, sample count
constexpr int32_t InstrumentFieldBytes = 212;  // sample header size to the fadeout
constexpr int32_t SampleHeaderBytes = 40;
constexpr uint8_t TypeForwardLoop = 1;
constexpr uint8_t TypePingPongLoop = 2;
constexpr uint8_t TypeSixteenBit = 16;
constexpr int32_t InstrumentNameOffset = 4;
constexpr int32_t SampleCountOffset = 27;
constexpr int32_t SampleNameOffset = 18;

void ReadEnvelope(const uint8_t* bytes, EnvelopePoint* points) {
  for (int i = 0; i < MaxEnvelopePoints; ++i) {
    points[i].position = uint16_t(ReadLittle16(bytes + 4 * i));
    points[i].value = uint16_t(ReadLittle16(bytes + 4 * i + 2));
  }
}

// The fields from the note map to the fadeout, as far as the header holds them (count
// bytes); those past its end, or past the end of the file, stay zero.
void ReadInstrumentFields(XmReader& in, Instrument& instrument, int32_t count) {
  uint8_t fields[InstrumentFieldBytes] = {};
  if (!ReadExactly(in, fields, count)) NoteLoad(in, LoadNoteEndsEarly);
  const uint8_t* at = fields + 4;  // the sample header size is not used
  for (int note = 0; note < NoteCount; ++note) instrument.noteSamples[note] = *at++;
  ReadEnvelope(at, instrument.volumeEnvelope);
  at += 4 * MaxEnvelopePoints;
  ReadEnvelope(at, instrument.panningEnvelope);
  at += 4 * MaxEnvelopePoints;
  instrument.volumePointCount = at[0];
  instrument.panningPointCount = at[1];
  instrument.volumeSustainPoint = at[2];
  instrument.volumeLoopStart = at[3];
  instrument.volumeLoopEnd = at[4];
  instrument.panningSustainPoint = at[5];
  instrument.panningLoopStart = at[6];
  instrument.panningLoopEnd = at[7];
  instrument.storedVolumeEnvelopeFlags = at[8];
  instrument.storedPanningEnvelopeFlags = at[9];
  instrument.volumeEnvelopeFlags = instrument.volumePointCount < 2 ? 0 : at[8];
  instrument.panningEnvelopeFlags = instrument.panningPointCount < 2 ? 0 : at[9];
  instrument.vibratoType = at[10];
  instrument.vibratoSweep = at[11];
  instrument.vibratoDepth = at[12];
  instrument.vibratoRate = at[13];
  instrument.fadeout = uint16_t(ReadLittle16(at + 14) * 2);
}

void ReadSampleHeader(XmReader& in, Sample& sample) {
  uint8_t header[SampleHeaderBytes] = {};
  if (!ReadExactly(in, header, SampleHeaderBytes)) NoteLoad(in, LoadNoteEndsEarly);
  sample.length = ReadLittle32(header);
  sample.loopStart = ReadLittle32(header + 4);
  sample.loopLength = ReadLittle32(header + 8);
  sample.volume = header[12];
  sample.finetune = int8_t(header[13]);
  const uint8_t type = header[14];
  sample.stored = {sample.length, sample.loopStart, sample.loopLength, type};
  CopyName(sample.name, header + SampleNameOffset, SampleNameBytes);
  sample.loopMode = LoopNone;
  if (type & TypeForwardLoop) sample.loopMode = LoopForward;
  if (type & TypePingPongLoop) sample.loopMode = LoopPingPong;
  sample.bits = (type & TypeSixteenBit) ? 16 : 8;
  sample.panning = header[15];
  sample.relativeNote = int8_t(header[16]);
  if (sample.bits == 16) {
    sample.length /= 2;
    sample.loopStart /= 2;
    sample.loopLength /= 2;
  }
}

// A loop that is empty or starts past the end is no loop; one that runs past the end
// stops at it, so the guard frame after the loop always lies inside the data. Without
// a loop the loop is the whole sample.
void FitLoop(Sample& sample) {
  if (sample.loopMode != LoopNone) {
    if (sample.loopLength == 0 || sample.loopStart >= sample.length) {
      sample.loopMode = LoopNone;
    } else if (uint64_t(sample.loopStart) + sample.loopLength > sample.length) {
      sample.loopLength = sample.length - sample.loopStart;
    }
  }
  if (sample.loopMode == LoopNone) {
    sample.loopStart = 0;
    sample.loopLength = sample.length;
  }
}

// Bytes of the file into frames in place: 8-bit bytes become the high half of a frame
// (from the last one back, since a frame is wider than its byte), then the deltas add up.
void DecodeFrames(Sample& sample, uint32_t frames, uint32_t frameBytes) {
  int16_t* data = sample.data;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data);
  if (frameBytes == 1) {
    for (uint32_t i = frames; i-- > 0;) data[i] = int16_t(uint16_t(bytes[i] << 8));
  } else {
    for (uint32_t i = 0; i < frames; ++i) data[i] = int16_t(ReadLittle16(bytes + 2 * i));
  }
  uint16_t sum = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    sum = uint16_t(sum + uint16_t(data[i]));
    data[i] = int16_t(sum);
  }
}

bool ReadSampleData(XmReader& in, Sample& sample) {
  const uint32_t frameBytes = sample.bits / 8;
  // A 16-bit sample of an odd byte count keeps a byte past its last frame, and the next
  // sample's data starts after it.
  const bool oddByte = frameBytes == 2 && sample.stored.length % 2 == 1;
  // A sample never holds more frames than the file has bytes for: the frames the file
  // does hold are kept, and a length beyond them is cut instead of allocated.
  const int64_t available = CountBytesLeft(in) / frameBytes;
  if (sample.length > available) {
    sample.length = uint32_t(available);
    NoteLoad(in, LoadNoteEndsEarly);
  }
  FitLoop(sample);
  sample.bits = 16;
  if (sample.length > 0) {
    sample.data =
        static_cast<int16_t*>(AllocateSongMemory(in, sample.length + SampleGuardFrames, sizeof(int16_t)));
    if (!sample.data) return RefuseOutOfMemory(in);
    const int32_t delivered = ReadBytes(in, sample.data, int32_t(sample.length * frameBytes));
    DecodeFrames(sample, uint32_t(delivered) / frameBytes, frameBytes);
    const uint32_t loopEnd = sample.loopStart + sample.loopLength;
    if (sample.loopMode == LoopForward) sample.data[loopEnd] = sample.data[sample.loopStart];
    if (sample.loopMode == LoopPingPong) sample.data[loopEnd] = sample.data[loopEnd - 1];
  }
  if (oddByte) SeekForwardTo(in, in.position + 1);
  return true;
}

// Samples past the 16 an instrument holds (other trackers write up to 32): their headers
// are read for the length of their data, which the caller skips, and no note plays them.
int64_t SkipSampleHeaders(XmReader& in, uint32_t count) {
  if (count > 0) NoteLoad(in, LoadNoteSamplesDropped);
  int64_t dataBytes = 0;
  for (uint32_t j = 0; j < count; ++j) {
    uint8_t header[SampleHeaderBytes];
    if (!ReadExactly(in, header, SampleHeaderBytes)) break;  // the data after them is missing too
    dataBytes += ReadLittle32(header);
  }
  return dataBytes;
}

bool ReadInstrument(XmReader& in, Instrument& instrument) {
  const int64_t start = in.position;
  uint8_t head[InstrumentStartBytes] = {};
  if (!ReadExactly(in, head, InstrumentStartBytes)) NoteLoad(in, LoadNoteEndsEarly);
  // The sample headers start at the header's size, as the format's writers store it; the
  // fields it does not reach count as zero. Its first 29 bytes are always read, so a size
  // below them counts as 29 and no byte of the header is read twice.
  const uint32_t headerSize = ReadLittle32(head);
  const int64_t headerEnd = start + (headerSize > InstrumentStartBytes ? headerSize : InstrumentStartBytes);
  CopyName(instrument.name, head + InstrumentNameOffset, InstrumentNameBytes);
  const uint32_t fileSamples = ReadLittle16(head + SampleCountOffset);
  const uint32_t sampleCount =
      fileSamples > uint32_t(MaxSamplesPerInstrument) ? MaxSamplesPerInstrument : fileSamples;
  const uint32_t inHeader = headerSize > InstrumentStartBytes ? headerSize - InstrumentStartBytes : 0;
  if (sampleCount > 0)
    ReadInstrumentFields(in, instrument,
                         int32_t(inHeader < InstrumentFieldBytes ? inHeader : InstrumentFieldBytes));
  SeekForwardTo(in, headerEnd);
  // sampleCount grows with each sample made, so ReleaseSong releases exactly those.
  Sample* samples[MaxSamplesPerInstrument];
  for (uint32_t j = 0; j < sampleCount; ++j) {
    samples[j] = static_cast<Sample*>(AllocateSongMemory(in, 1, sizeof(Sample)));
    if (!samples[j]) return RefuseOutOfMemory(in);
    instrument.samples[j] = samples[j];
    instrument.sampleCount = int32_t(j + 1);
    ReadSampleHeader(in, *samples[j]);
  }
  const int64_t droppedBytes = SkipSampleHeaders(in, fileSamples - sampleCount);
  for (uint32_t j = 0; j < sampleCount; ++j) {
    if (!ReadSampleData(in, *samples[j])) return false;
  }
  SeekForwardTo(in, in.position + droppedBytes);
  return true;
}

}  // namespace

bool ReadInstruments(Song* song, XmReader& in) {
  if (song->instrumentCount < 1) return true;
  song->instruments =
      static_cast<Instrument*>(AllocateSongMemory(in, size_t(song->instrumentCount), sizeof(Instrument)));
  if (!song->instruments) return RefuseOutOfMemory(in);
  // Where the file ends among the instruments, the rest read as zero: instruments
  // without samples, samples without frames.
  for (int32_t i = 0; i < song->instrumentCount; ++i) {
    if (!ReadInstrument(in, song->instruments[i])) return false;
  }
  return true;
}
