// The ordinary-file callbacks of the tools, read through the loader's wrappers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/disk_file.h"
#include "music/song_file.h"

namespace {

TEST(DiskFile, ReadsSeeksAndTellsLikeTheMemoryFile) {
  std::string path = testing::TempDir() + "disk_file_test.bin";
  FILE* out = fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  fwrite("0123456789", 1, 10, out);
  fclose(out);

  InstallDiskFileCallbacks();
  SongFile* file = SongFileOpen(path.c_str());
  ASSERT_NE(file, nullptr);
  char buffer[16] = {};
  EXPECT_EQ(SongFileRead(buffer, 4, file), 4);
  EXPECT_EQ(std::string(buffer), "0123");
  SongFileSeek(file, 3, SeekFromCurrent);
  EXPECT_EQ(SongFileTell(file), 7);
  EXPECT_EQ(SongFileRead(buffer, 16, file), 3);  // only what is left
  EXPECT_EQ(SongFileRead(buffer, 16, file), 0);
  SongFileSeek(file, 100, SeekFromStart);
  EXPECT_EQ(SongFileTell(file), 10);  // not past the end
  SongFileSeek(file, -100, SeekFromCurrent);
  EXPECT_EQ(SongFileTell(file), 10);  // a seek before the start is refused
  SongFileSeek(file, -2, SeekFromEnd);
  EXPECT_EQ(SongFileTell(file), 8);
  SongFileClose(file);
  remove(path.c_str());

  EXPECT_EQ(SongFileOpen((path + ".missing").c_str()), nullptr);
}

}  // namespace
