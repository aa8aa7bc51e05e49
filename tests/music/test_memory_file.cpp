// The file callbacks, the loader's wrappers and the memory file over the carried song.
#include <gtest/gtest.h>

#include <cstring>

#include "music/memory_file.h"
#include "music/song_file.h"

namespace {

// Checks the layer that feeds the loader its bytes, from the memory file's five callbacks up to
// the wrappers that forward to the installed set. MemoryOpen hands out one shared file and rewinds
// it, whatever name it is given, so a position left by one test is gone at the next open. The
// installed callbacks are shared state too, so each test of the wrappers installs the set it needs
// first.
void InstallMemoryFile() { SetFileCallbacks(MemoryOpen, MemoryClose, MemoryRead, MemorySeek, MemoryTell); }

TEST(MemoryFile, ServesTheCarriedModule) {
  uint64_t count = 0;
  // The embedded bytes begin with their own size, lowest byte first: 0x10, 0x02 and six zeros
  // would give 0x210, or 528.
  for (int i = 0; i < 8; ++i) count |= uint64_t(EmbeddedSong[i]) << (8 * i);
  MemoryFile& file = *static_cast<MemoryFile*>(MemoryOpen("ignored"));
  EXPECT_EQ(uint64_t(file.size), count);
  char id[18] = {};
  EXPECT_EQ(MemoryRead(id, 17, &file), 17);
  EXPECT_STREQ(id, "Extended Module: ");
  EXPECT_EQ(MemoryTell(&file), 17);
}

TEST(MemoryFile, ReadPastTheEndDeliversWhatIsLeft) {
  MemoryFile& file = *static_cast<MemoryFile*>(MemoryOpen(nullptr));
  char buffer[100];
  MemorySeek(&file, file.size - 10, SeekFromStart);
  EXPECT_EQ(MemoryRead(buffer, 100, &file), 10);
  EXPECT_EQ(file.position, file.size);
  EXPECT_EQ(MemoryRead(buffer, 100, &file), 0);
  MemorySeek(&file, 0, SeekFromStart);
  // A negative count must deliver nothing and leave the position where it was.
  EXPECT_EQ(MemoryRead(buffer, -5, &file), 0);
  EXPECT_EQ(file.position, 0);
}

TEST(MemoryFile, SeekStaysInsideTheFile) {
  MemoryFile& file = *static_cast<MemoryFile*>(MemoryOpen(nullptr));
  struct Case {
    int32_t start, offset, origin, expected;
  } cases[] = {
      {0, 1 << 30, SeekFromStart, file.size},  // beyond the end
      {0, 5, SeekFromEnd, file.size},          // positive offset from the end
      {0, -4, SeekFromEnd, file.size - 4},
      {10, 23, SeekFromCurrent, 33},
      {10, 23, 3, 10},                         // unknown origin changes nothing
      {10, 23, 0x100 | SeekFromCurrent, 33},   // only the low 8 bits of the origin count
      {10, -50, SeekFromCurrent, 0},           // clamped at the start
      {0, -1, SeekFromStart, 0},
  };
  for (const Case& c : cases) {
    // The rows share one file, so this seek sets the row's start and the next one is the seek
    // under test.
    MemorySeek(&file, c.start, SeekFromStart);
    MemorySeek(&file, c.offset, c.origin);
    EXPECT_EQ(MemoryTell(&file), c.expected) << c.start << " " << c.offset << " " << c.origin;
  }
  MemoryOpen(nullptr);
  EXPECT_EQ(MemoryTell(&file), 0);  // every open rewinds
}

void* NoOpen(const char*) { return nullptr; }

TEST(FileCallbacks, AllFiveOrNone) {
  InstallMemoryFile();
  EXPECT_TRUE(FileCallbacksInstalled());
  // One missing callback makes the whole set count as absent, and the complete set installed
  // before it does not stay in force.
  SetFileCallbacks(MemoryOpen, MemoryClose, nullptr, MemorySeek, MemoryTell);
  EXPECT_FALSE(FileCallbacksInstalled());
  EXPECT_EQ(SongFileOpen("x"), nullptr);

  SetFileCallbacks(NoOpen, MemoryClose, MemoryRead, MemorySeek, MemoryTell);
  EXPECT_EQ(SongFileOpen("x"), nullptr);  // the open callback's null is passed on
}

TEST(FileCallbacks, WrappersOverTheInstalledFile) {
  InstallMemoryFile();
  SongFile* file = SongFileOpen("song");
  ASSERT_NE(file, nullptr);
  char id[5] = {};
  EXPECT_EQ(SongFileRead(id, 4, file), 4);
  EXPECT_EQ(std::memcmp(id, "Exte", 4), 0);
  SongFileSeek(file, 60, SeekFromStart);
  EXPECT_EQ(SongFileTell(file), 60);
  SongFileClose(file);

  // Without a file the wrappers answer 0 or do nothing.
  EXPECT_EQ(SongFileRead(id, 4, nullptr), 0);
  EXPECT_EQ(SongFileTell(nullptr), 0);
  SongFileSeek(nullptr, 5, SeekFromStart);
  SongFileClose(nullptr);
}

}  // namespace
