// Sound files of 16-bit stereo, at 44100 Hz unless a writer is given another rate, read
// and written through libsndfile. The kind
// follows the file name: ".flac" is FLAC, ".raw" headerless 16-bit little-endian, anything
// else WAV. The name "-" is standard input or output. Every failure comes back as a reason
// that names the file.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "music/player.h"

constexpr int32_t soundChannels = 2;

enum class SoundKind { wav, flac, raw };

// The kind a file of this name holds; "-" (standard input or output) is WAV.
SoundKind SoundKindOf(const std::string& path);

// Reads the whole file as interleaved left and right samples. Any sample encoding
// libsndfile knows is accepted; the rate and channel count must be the ones above.
bool ReadSoundFile(const std::string& path, SoundKind kind, std::vector<int16_t>* samples, std::string* error);

// One sound file being written. Standard output gets a raw stream as it is written; WAV
// and FLAC, whose headers are finished last, are gathered and written out on closing.
// A file is written under a temporary name beside it and takes its own name only once
// complete, so neither a failure nor a signal leaves a broken file, and a file it
// replaces stays as it was until then. A name that is no plain file (/dev/null, a named
// pipe) is written directly.
struct SoundWriter {
  SNDFILE* file = nullptr;
  std::string path;
  std::string temporary;  // the file being written, renamed to path on closing; "" for none
  bool replace = false;
  SoundKind kind = SoundKind::wav;
  bool toStandardOutput = false;
  bool readerGone = false;        // standard output's reader closed it; kept after closing
  std::vector<uint8_t> gathered;  // a WAV or FLAC file meant for standard output
  int64_t position = 0;           // where libsndfile writes next within gathered
};

// Opens the file for writing; an existing file is replaced only when replace is set, so a
// mistyped name never overwrites a recording. No file is left behind on failure.
bool OpenSoundWriter(const std::string& path, SoundKind kind, bool replace, SoundWriter* writer,
                     std::string* error, int32_t rate = DefaultOutputRate);
// Names the recording in a FLAC file's tags (title, and the software that made the music):
// call before the first frames. WAV and raw files are left as they are, since readers of
// the tools' WAV files take its data to start at byte 44.
void TagSoundFile(SoundWriter* writer, const std::string& title, const std::string& software);
bool WriteSoundFrames(SoundWriter* writer, const int16_t* samples, size_t frames, std::string* error);
// Finishes the header, closes and gives the file its name; the writer is reusable afterwards.
bool CloseSoundWriter(SoundWriter* writer, std::string* error);
// Closes without keeping anything: the temporary file goes, a replaced file stays.
void DiscardSoundWriter(SoundWriter* writer);

// Opens, writes all the samples and closes.
bool WriteSoundFile(const std::string& path, SoundKind kind, bool replace, const std::vector<int16_t>& samples,
                    std::string* error);
