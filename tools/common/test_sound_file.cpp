// Sound files written and read back through the shared libsndfile helpers: every kind keeps
// the samples exactly, and each refusal names the file and the system's reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/sound_file.h"

namespace {

// A folder of its own under the system's temporary directory, removed with what it holds.
struct ScratchFolder {
  // Declared first in a test, the folder outlives the objects made after it, and the destructor
  // also runs when a failed ASSERT returns from the test early.
  std::string path;
  ScratchFolder() {
    // mkdtemp writes the chosen name over the six X characters, so this must be a writable array
    // rather than a pointer to a literal.
    char pattern[] = "/tmp/quillmere-sound-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~ScratchFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string File(const char* name) const { return path + "/" + name; }
};

// A second of a rising ramp on the left and its negation on the right, reaching both ends
// of the 16-bit range.
std::vector<int16_t> TestSamples() {
  std::vector<int16_t> samples;
  for (int32_t frame = 0; frame < DefaultOutputRate; ++frame) {
    // At 44100 Hz the ramp runs from -32768 at frame 0 to 32766 at frame 44099. The product there
    // is about 2.89 billion, past the 32-bit signed range, hence the 64-bit step.
    const int16_t value = int16_t(int64_t(frame) * 65536 / DefaultOutputRate - 32768);
    samples.push_back(value);
    // Plain negation of -32768 would give 32768, which 16 bits cannot hold. Taking it from -1 maps
    // -32768 to 32767 and keeps each value in range.
    samples.push_back(int16_t(-1 - value));
  }
  return samples;
}

// Gives back at most count bytes: fewer when the file is shorter, and an empty string when it
// cannot be opened, because gcount is then 0.
std::string FileHead(const std::string& path, size_t count) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes(count, '\0');
  file.read(&bytes[0], std::streamsize(count));
  bytes.resize(size_t(file.gcount()));
  return bytes;
}

// The suffix counts in either case, and only with its dot: plain "flac" is a name without a suffix
// and so WAV.
TEST(SoundFileKind, FollowsTheName) {
  const struct {
    const char* name;
    SoundKind kind;
  } cases[] = {{"a.wav", SoundKind::wav}, {"a.WAV", SoundKind::wav}, {"a.flac", SoundKind::flac},
               {"b.FLAC", SoundKind::flac}, {"c.raw", SoundKind::raw}, {"-", SoundKind::wav},
               {"no-suffix", SoundKind::wav}, {"flac", SoundKind::wav}};
  for (const auto& c : cases) EXPECT_EQ(SoundKindOf(c.name), c.kind) << c.name;
}

// Each kind is written into a fresh folder, so replace can stay false, and is then read back and
// compared sample by sample. The ramp's extreme values would show clipping or scaling on the way.
TEST(SoundFileRoundTrip, EveryKindKeepsTheSamples) {
  ScratchFolder folder;
  const std::vector<int16_t> samples = TestSamples();
  const struct {
    const char* name;
    const char* head;  // what the file starts with
  } cases[] = {{"out.wav", "RIFF"}, {"out.flac", "fLaC"}, {"out.raw", ""}};
  for (const auto& c : cases) {
    const std::string path = folder.File(c.name);
    std::string error;
    ASSERT_TRUE(WriteSoundFile(path, SoundKindOf(path), false, samples, &error)) << error;
    EXPECT_EQ(FileHead(path, strlen(c.head)), c.head) << c.name;
    std::vector<int16_t> back;
    ASSERT_TRUE(ReadSoundFile(path, SoundKindOf(path), &back, &error)) << error;
    EXPECT_EQ(back, samples) << c.name;
  }
  // Raw is nothing but the samples, little-endian.
  struct stat status = {};
  ASSERT_EQ(stat(folder.File("out.raw").c_str(), &status), 0);
  // Two bytes a sample: 44100 stereo frames are 88200 samples and 176400 bytes. A header of even
  // one byte would break the equality.
  EXPECT_EQ(size_t(status.st_size), samples.size() * 2);
  // The first left sample, -32768, is 0x8000 and lies in the file as 00 80. The length 2 is given
  // because the leading zero byte would otherwise end the string at once.
  EXPECT_EQ(FileHead(folder.File("out.raw"), 2), std::string("\x00\x80", 2));
}

// The same path is written twice, first without and then with replace, so the refusal must leave
// the old content and the second call must succeed over it.
TEST(SoundFileWriter, ReplacesAnExistingFileOnlyWhenAsked) {
  ScratchFolder folder;
  const std::string path = folder.File("kept.wav");
  { std::ofstream(path) << "precious"; }
  std::string error;
  EXPECT_FALSE(WriteSoundFile(path, SoundKind::wav, false, TestSamples(), &error));
  EXPECT_EQ(error, path + ": already exists (--force replaces it)");
  // Asking for 100 bytes of an 8-byte file compares all of it, so text added at the end would be
  // noticed too.
  EXPECT_EQ(FileHead(path, 100), "precious");
  ASSERT_TRUE(WriteSoundFile(path, SoundKind::wav, true, TestSamples(), &error)) << error;
  std::vector<int16_t> back;
  ASSERT_TRUE(ReadSoundFile(path, SoundKind::wav, &back, &error)) << error;
  EXPECT_EQ(back, TestSamples());
}

// The names in the folder, sorted, so that a temporary file left behind shows.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  // A directory is listed in no particular order, which is why the names are sorted before anyone
  // compares them.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Goes through the writer step by step, since WriteSoundFile would hide the moment between writing
// and closing. The first pass discards, the second closes, and both begin with the old content in
// place.
TEST(SoundFileWriter, KeepsTheReplacedFileUntilTheNewOneIsComplete) {
  ScratchFolder folder;
  const std::string path = folder.File("kept.wav");
  for (const bool complete : {false, true}) {
    { std::ofstream(path) << "precious"; }
    SoundWriter writer;
    std::string error;
    ASSERT_TRUE(OpenSoundWriter(path, SoundKind::wav, true, &writer, &error)) << error;
    // Both temporary vectors live until the call has returned, so the pointer stays valid. The
    // size is halved because the writer counts frames, not samples.
    ASSERT_TRUE(WriteSoundFrames(&writer, TestSamples().data(), TestSamples().size() / 2, &error)) << error;
    EXPECT_EQ(FileHead(path, 100), "precious") << "while writing";
    // The two names are kept.wav and the temporary file. This has to be checked before closing or
    // discarding, as either one takes the temporary name away.
    EXPECT_EQ(FolderNames(folder.path).size(), 2u) << "a temporary file beside the output";
    if (complete) {
      ASSERT_TRUE(CloseSoundWriter(&writer, &error)) << error;
      std::vector<int16_t> back;
      ASSERT_TRUE(ReadSoundFile(path, SoundKind::wav, &back, &error)) << error;
      EXPECT_EQ(back, TestSamples());
    } else {
      DiscardSoundWriter(&writer);
      EXPECT_EQ(FileHead(path, 100), "precious") << "after discarding";
    }
    // Whichever way the writer ended, one name is left: the temporary file was renamed over
    // kept.wav or removed.
    EXPECT_EQ(FolderNames(folder.path), std::vector<std::string>{"kept.wav"}) << "complete " << complete;
  }
}

TEST(SoundFileRefusals, NameTheFileAndTheReason) {
  ScratchFolder folder;
  { std::ofstream(folder.File("text.wav")) << "this is no sound at all, only some words"; }
  SF_INFO monoInfo = {};
  monoInfo.samplerate = 22050;
  monoInfo.channels = 1;
  monoInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  // Made with libsndfile directly, because the shared writer takes no channel count. For writing,
  // sf_open needs the rate, channels and format filled in beforehand.
  SNDFILE* mono = sf_open(folder.File("mono.wav").c_str(), SFM_WRITE, &monoInfo);
  ASSERT_NE(mono, nullptr);
  const int16_t silence[16] = {};
  sf_writef_short(mono, silence, 16);
  // Closing completes the header and the data on disk, which ReadSoundFile needs when it opens the
  // file below.
  sf_close(mono);

  const struct {
    std::string path;
    std::string reason;
  } reads[] = {
      {folder.File("missing.wav"), folder.File("missing.wav") + ": No such file or directory"},
      {folder.path, folder.path + ": Is a directory"},
      {folder.File("text.wav"), folder.File("text.wav") + ": not a sound file ("},
      {folder.File("mono.wav"), folder.File("mono.wav") + ": 1 channels at 22050 Hz, not stereo at 44100 Hz"},
  };
  for (const auto& c : reads) {
    std::vector<int16_t> samples;
    std::string error;
    EXPECT_FALSE(ReadSoundFile(c.path, SoundKindOf(c.path), &samples, &error)) << c.path;
    // Only the beginning is compared, since the entry for text.wav stops at the bracket where
    // further detail follows.
    EXPECT_EQ(error.substr(0, c.reason.size()), c.reason);
  }

  const struct {
    std::string path;
    std::string reason;
  } writes[] = {
      {folder.File("no-folder/out.wav"), folder.File("no-folder/out.wav") + ": No such file or directory"},
      {folder.path, folder.path + ": already exists (--force replaces it)"},
  };
  for (const auto& c : writes) {
    std::string error;
    EXPECT_FALSE(WriteSoundFile(c.path, SoundKind::wav, false, TestSamples(), &error)) << c.path;
    EXPECT_EQ(error, c.reason);
  }
  std::string error;
  // With replace set, the folder's mere existence is no longer the reason, so the refusal has to
  // say that it is a directory.
  EXPECT_FALSE(WriteSoundFile(folder.path, SoundKind::wav, true, TestSamples(), &error));
  EXPECT_EQ(error, folder.path + ": Is a directory");
}

}  // namespace
