// Sound files through libsndfile, opened on descriptors of our own so that a refusal
// carries the system's reason ("No such file or directory", "Is a directory").
#include "common/sound_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/removal_on_signal.h"
#include "common/write_all.h"

namespace {

// Reads whole sound files into memory and writes them through a SoundWriter: open, optionally tag,
// write frames, then close or discard. An ordinary file grows under a temporary name beside its
// target and takes the real name only when closing succeeds. WAV and FLAC for standard output
// gather in memory and are sent on closing, while raw output and devices are written directly. A
// failed close has already discarded the writer; after a failed write the caller must still close
// or discard it.
constexpr sf_count_t readChunkFrames = 65536;

// The file as an error names it; "-" is a stream, not a file of that name.
std::string Reason(const std::string& path, const char* stream, const std::string& why) {
  return (path == "-" ? std::string(stream) : path) + ": " + why;
}
std::string ReadReason(const std::string& path, const std::string& why) { return Reason(path, "standard input", why); }
std::string WriteReason(const std::string& path, const std::string& why) {
  return Reason(path, "standard output", why);
}

SF_INFO FormatOf(SoundKind kind, int32_t rate = DefaultOutputRate) {
  SF_INFO info = {};
  info.samplerate = rate;
  info.channels = soundChannels;
  switch (kind) {
    case SoundKind::wav: info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16; break;
    case SoundKind::flac: info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16; break;
    // Raw samples have no header to tell their byte order, so it is fixed here.
    case SoundKind::raw: info.format = SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE; break;
  }
  return info;
}

// Only text is lowered, so suffix must be given in lower case: "A.FLAC" ends with ".flac".
bool EndsWith(const std::string& text, const char* suffix) {
  const size_t length = strlen(suffix);
  if (text.size() < length) return false;
  for (size_t i = 0; i < length; ++i)
    if (tolower(static_cast<unsigned char>(text[text.size() - length + i])) != suffix[i]) return false;
  return true;
}

// A descriptor for reading, or -1 with the reason; a directory opens but is no file.
int OpenForReading(const std::string& path, std::string* error) {
  // Standard input is not opened here, so ReadSoundFile must not close it either.
  if (path == "-") return STDIN_FILENO;
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    *error = ReadReason(path, strerror(errno));
    return -1;
  }
  struct stat status = {};
  if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(descriptor);
    *error = ReadReason(path, strerror(EISDIR));
    return -1;
  }
  return descriptor;
}

// The virtual file a WAV or FLAC meant for standard output is gathered in: libsndfile goes
// back to its header when it closes, which a pipe cannot do.
sf_count_t GatheredLength(void* data) { return sf_count_t(static_cast<SoundWriter*>(data)->gathered.size()); }

// SEEK_SET counts from 0. A position before the start is refused and leaves the old one; one past
// the end is allowed.
sf_count_t GatheredSeek(sf_count_t offset, int whence, void* data) {
  SoundWriter* writer = static_cast<SoundWriter*>(data);
  const sf_count_t base = whence == SEEK_CUR ? writer->position
                          : whence == SEEK_END ? sf_count_t(writer->gathered.size())
                                               : 0;
  if (base + offset < 0) return -1;
  writer->position = base + offset;
  return writer->position;
}

sf_count_t GatheredRead(void* buffer, sf_count_t count, void* data) {
  SoundWriter* writer = static_cast<SoundWriter*>(data);
  const sf_count_t size = sf_count_t(writer->gathered.size());
  // After a seek past the end nothing is available; without this test the difference would be
  // negative.
  const sf_count_t available = writer->position < size ? size - writer->position : 0;
  const sf_count_t taken = count < available ? count : available;
  if (taken > 0) memcpy(buffer, writer->gathered.data() + writer->position, size_t(taken));
  writer->position += taken;
  return taken;
}

sf_count_t GatheredWrite(const void* buffer, sf_count_t count, void* data) {
  SoundWriter* writer = static_cast<SoundWriter*>(data);
  const size_t end = size_t(writer->position + count);
  // Only a write that passes the end grows the buffer. With 1000 bytes gathered, rewriting a
  // 44-byte header at position 0 ends at 44 and overwrites in place.
  if (end > writer->gathered.size()) writer->gathered.resize(end);
  memcpy(writer->gathered.data() + writer->position, buffer, size_t(count));
  writer->position += count;
  return count;
}

sf_count_t GatheredTell(void* data) { return static_cast<SoundWriter*>(data)->position; }

// The system's reason when a call failed with one (said once, in its words), else libsndfile's.
std::string FailureReason(SNDFILE* file, int number) { return number != 0 ? strerror(number) : sf_strerror(file); }

// A new file beside path, with the mode a file made by open would have; -1 with errno set.
int MakeTemporaryBeside(const std::string& path, std::string* temporary) {
  // The temporary shares the target's folder so that the later rename stays within one file
  // system: "out/a.flac" becomes "out/.a.flac.part-" and six characters filled in by mkostemp.
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = folder + "." + name + ".part-XXXXXX";
  const int descriptor = mkostemp(&pattern[0], O_CLOEXEC);
  if (descriptor < 0) return -1;
  // The mask can only be read by setting it, so it is put back at once. mkostemp makes the file
  // private to its owner; with a mask of 022 it becomes 0644.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  *temporary = pattern;
  return descriptor;
}

// Gives the complete file its name; without replace, a file that appeared meanwhile stays.
bool MoveIntoPlace(const SoundWriter& writer, std::string* error) {
  // RENAME_NOREPLACE makes the check and the rename one step, failing with EEXIST if the name is
  // taken.
  int result = writer.replace ? rename(writer.temporary.c_str(), writer.path.c_str())
                              : renameat2(AT_FDCWD, writer.temporary.c_str(), AT_FDCWD, writer.path.c_str(),
                                          RENAME_NOREPLACE);
  if (result != 0 && !writer.replace && errno == EINVAL) {
    // A file system that cannot refuse to replace: the check just before must do.
    struct stat status = {};
    // Setting errno by hand makes this refusal read like the kernel's own in the message below.
    result = stat(writer.path.c_str(), &status) == 0 ? (errno = EEXIST, -1)
                                                      : rename(writer.temporary.c_str(), writer.path.c_str());
  }
  if (result == 0) return true;
  *error = WriteReason(writer.path, errno == EEXIST ? "already exists (--force replaces it)" : strerror(errno));
  return false;
}

}  // namespace

// Any other name, "-" included, means WAV.
SoundKind SoundKindOf(const std::string& path) {
  if (EndsWith(path, ".flac")) return SoundKind::flac;
  if (EndsWith(path, ".raw")) return SoundKind::raw;
  return SoundKind::wav;
}

bool ReadSoundFile(const std::string& path, SoundKind kind, std::vector<int16_t>* samples, std::string* error) {
  const int descriptor = OpenForReading(path, error);
  if (descriptor < 0) return false;
  // Only a raw file needs its format told; the others say it in their header.
  SF_INFO info = kind == SoundKind::raw ? FormatOf(kind) : SF_INFO{};
  // SF_FALSE leaves the descriptor ours, so it is closed below whether or not libsndfile accepts
  // the file.
  SNDFILE* file = sf_open_fd(descriptor, SFM_READ, &info, SF_FALSE);
  bool ok = file != nullptr;
  if (!ok) {
    *error = ReadReason(path, std::string("not a sound file (") + sf_strerror(nullptr) + ")");
  } else if (info.samplerate != DefaultOutputRate || info.channels != soundChannels) {
    *error = ReadReason(path, std::to_string(info.channels) + " channels at " + std::to_string(info.samplerate) +
                              " Hz, not stereo at " + std::to_string(DefaultOutputRate) + " Hz");
    ok = false;
  } else {
    // The caller's samples are cleared only once the format is accepted; a later read error leaves
    // what was read so far.
    samples->clear();
    std::vector<int16_t> chunk(size_t(readChunkFrames * soundChannels));
    // got counts frames, and the last chunk is usually short, so only got * soundChannels samples
    // are copied; the rest of chunk is left from the round before.
    for (sf_count_t got; (got = sf_readf_short(file, chunk.data(), readChunkFrames)) > 0;)
      samples->insert(samples->end(), chunk.begin(), chunk.begin() + got * soundChannels);
    // Both the end of the file and a failure stop the loop; only the error state tells them apart.
    if (sf_error(file) != SF_ERR_NO_ERROR) {
      *error = ReadReason(path, sf_strerror(file));
      ok = false;
    }
  }
  if (file) sf_close(file);
  if (descriptor != STDIN_FILENO) close(descriptor);
  return ok;
}

bool OpenSoundWriter(const std::string& path, SoundKind kind, bool replace, SoundWriter* writer,
                     std::string* error, int32_t rate) {
  *writer = SoundWriter();
  writer->path = path;
  writer->kind = kind;
  SF_INFO info = FormatOf(kind, rate);
  if (path == "-") {
    writer->toStandardOutput = true;
    if (kind == SoundKind::raw) {
      // Raw output has no header to go back to, so it can stream straight into a pipe.
      writer->file = sf_open_fd(STDOUT_FILENO, SFM_WRITE, &info, SF_FALSE);
    } else {
      SF_VIRTUAL_IO gathered = {GatheredLength, GatheredSeek, GatheredRead, GatheredWrite, GatheredTell};
      // libsndfile keeps this pointer and hands it to the Gathered functions, so the SoundWriter
      // must stay at its address until it is closed.
      writer->file = sf_open_virtual(&gathered, SFM_WRITE, &info, writer);
    }
    if (!writer->file) *error = WriteReason(path, sf_strerror(nullptr));
    return writer->file != nullptr;
  }
  writer->replace = replace;
  struct stat status = {};
  const bool exists = stat(path.c_str(), &status) == 0;
  if (exists && !replace) {
    *error = WriteReason(path, "already exists (--force replaces it)");
    return false;
  }
  if (exists && S_ISDIR(status.st_mode)) {
    *error = WriteReason(path, strerror(EISDIR));
    return false;
  }
  // An existing device or named pipe is written in place, because a rename would put an ordinary
  // file where it was.
  const bool direct = exists && !S_ISREG(status.st_mode);
  const int descriptor =
      direct ? open(path.c_str(), O_WRONLY | O_CLOEXEC) : MakeTemporaryBeside(path, &writer->temporary);
  if (descriptor < 0) {
    *error = WriteReason(path, strerror(errno));
    return false;
  }
  // Registered before any sound is written, so a signal during the writing leaves no partial file
  // behind.
  if (!direct) RemoveOnSignal(writer->temporary);
  // SF_TRUE hands the descriptor over: from here sf_close closes it.
  writer->file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_TRUE);
  if (!writer->file) {
    *error = WriteReason(path, sf_strerror(nullptr));
    close(descriptor);
    DiscardSoundWriter(writer);
    return false;
  }
  return true;
}

// Call it before the first frames, since FLAC keeps its tags ahead of the sound. WAV and raw files
// are left untagged.
void TagSoundFile(SoundWriter* writer, const std::string& title, const std::string& software) {
  if (!writer->file || writer->kind != SoundKind::flac) return;
  if (!title.empty()) sf_set_string(writer->file, SF_STR_TITLE, title.c_str());
  if (!software.empty()) sf_set_string(writer->file, SF_STR_SOFTWARE, software.c_str());
}

bool WriteSoundFrames(SoundWriter* writer, const int16_t* samples, size_t frames, std::string* error) {
  // Cleared first, so that a number found after a short write comes from this call and not from an
  // older failure.
  errno = 0;
  if (sf_writef_short(writer->file, samples, sf_count_t(frames)) == sf_count_t(frames)) return true;
  const int number = errno;
  // readerGone lets the caller tell a reader that stopped listening from a real write error.
  if (writer->toStandardOutput && number == EPIPE) writer->readerGone = true;
  *error = WriteReason(writer->path, FailureReason(writer->file, number));
  return false;
}

bool CloseSoundWriter(SoundWriter* writer, std::string* error) {
  bool ok = true;
  if (writer->file) {
    // sf_close reports nothing of a failed last write, so the error state is asked first.
    errno = 0;
    sf_write_sync(writer->file);
    const int number = errno;
    if (sf_error(writer->file) != SF_ERR_NO_ERROR) {
      *error = WriteReason(writer->path, FailureReason(writer->file, number));
      ok = false;
    }
    // The error already found is kept: a failing close is reported only when nothing went wrong
    // before it.
    if (sf_close(writer->file) != 0 && ok) {
      *error = WriteReason(writer->path, "could not be closed");
      ok = false;
    }
    // The handle is gone whatever sf_close returned; null keeps DiscardSoundWriter from closing it
    // twice.
    writer->file = nullptr;
  }
  // This must follow sf_close, which may still correct the header in the gathered bytes. For the
  // other targets gathered is empty.
  if (ok && !writer->gathered.empty() && !WriteAll(STDOUT_FILENO, writer->gathered.data(), writer->gathered.size())) {
    if (errno == EPIPE) writer->readerGone = true;
    *error = WriteReason(writer->path, strerror(errno));
    ok = false;
  }
  // The rename comes last, so the target name never shows a file that failed to flush or close.
  if (ok && !writer->temporary.empty()) ok = MoveIntoPlace(*writer, error);
  if (!ok) {
    DiscardSoundWriter(writer);
    return false;
  }
  ForgetRemovalOnSignal();
  // The reset empties the writer for reuse, but readerGone survives for the caller to ask
  // afterwards.
  const bool readerGone = writer->readerGone;
  *writer = SoundWriter();
  writer->readerGone = readerGone;
  return true;
}

// The file is closed before the reset because closing may still write through the callbacks into
// gathered. A null file or an empty temporary is skipped, so this also serves after a partly
// failed open or close.
void DiscardSoundWriter(SoundWriter* writer) {
  if (writer->file) sf_close(writer->file);
  if (!writer->temporary.empty()) unlink(writer->temporary.c_str());
  ForgetRemovalOnSignal();
  const bool readerGone = writer->readerGone;
  *writer = SoundWriter();
  writer->readerGone = readerGone;
}

bool WriteSoundFile(const std::string& path, SoundKind kind, bool replace, const std::vector<int16_t>& samples,
                    std::string* error) {
  SoundWriter writer;
  if (!OpenSoundWriter(path, kind, replace, &writer, error)) return false;
  const bool written = WriteSoundFrames(&writer, samples.data(), samples.size() / soundChannels, error);
  std::string closing;
  // Closing happens even after a failed write, to release the writer. Its reason goes to a
  // separate string, so the first failure is the one reported.
  const bool closed = CloseSoundWriter(&writer, &closing);
  if (written && !closed) *error = closing;
  return written && closed;
}
