// The one input size limit, for every reader: byte sources, files through the library's
// path loader and through the show's 32-bit file callbacks, and pipes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "common/disk_file.h"
#include "music/playback.h"
#include "music/song_path.h"
#include "support/song_builder.h"
#include "test_loader_fixtures.h"

namespace {

// A source of size bytes: the song, then zeros; it counts the reads asked of it.
struct PaddedSong {
  const std::vector<uint8_t>* song;
  int64_t position;
  int32_t reads;
};

int32_t ReadPadded(void* handle, void* buffer, int32_t count) {
  PaddedSong& padded = *static_cast<PaddedSong*>(handle);
  ++padded.reads;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  for (int32_t i = 0; i < count; ++i, ++padded.position)
    out[i] = padded.position < int64_t(padded.song->size()) ? (*padded.song)[size_t(padded.position)] : 0;
  return count;
}

bool SeekPadded(void* handle, int64_t position) {
  static_cast<PaddedSong*>(handle)->position = position;
  return true;
}

TEST(LoaderSizeLimit, SourcesPastTheLimitAreRefusedUnread) {
  const std::vector<uint8_t> song = WriteXm(SmallSong());
  for (int64_t size : {MaxSongBytes, MaxSongBytes + 1, int64_t(5) << 30}) {
    PaddedSong padded = {&song, 0, 0};
    const ByteSource source = {&padded, size, ReadPadded, SeekPadded};
    const LoadResult result = LoadSongFromSource(source, LoadOptions{});
    if (size <= MaxSongBytes) {
      ASSERT_NE(result.song, nullptr) << size << ": " << result.reason;
      EXPECT_EQ(result.song->instruments[0].samples[0]->length, 200u);
      EXPECT_TRUE(FreeTestSong(result.song));
    } else {
      EXPECT_EQ(result.song, nullptr) << size;
      EXPECT_EQ(result.error, LoadTooLarge) << size;
      EXPECT_STREQ(result.reason, "larger than 256 MiB") << size;
      EXPECT_EQ(padded.reads, 0) << size;
    }
  }
}

// A sparse file of more than 4 GiB that starts with a song: the size is seen whole, by
// the path loader and by the show's file callbacks, whose positions are 32-bit.
TEST(LoaderSizeLimit, FilesPast4GiBAreRefused) {
  const std::vector<uint8_t> song = WriteXm(SmallSong());
  const std::string path = testing::TempDir() + "size_limit_sparse.xm";
  FILE* out = fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(fwrite(song.data(), 1, song.size(), out), song.size());
  ASSERT_EQ(ftruncate(fileno(out), (off_t(4) << 30) + off_t(song.size())), 0);
  fclose(out);

  const LoadResult byPath = LoadSongFromPath(path.c_str());
  EXPECT_EQ(byPath.song, nullptr);
  EXPECT_EQ(byPath.error, LoadTooLarge);
  InstallDiskFileCallbacks();
  Song* byCallbacks = LoadSong(path.c_str());
  EXPECT_EQ(byCallbacks, nullptr);
  if (byCallbacks) FreeTestSong(byCallbacks);
  remove(path.c_str());
}

// A pipe is read into memory, never more than one byte past the limit.
TEST(LoaderSizeLimit, PipesLoadWithinTheLimitAndStopPastIt) {
  const std::vector<uint8_t> song = WriteXm(SmallSong());
  for (int64_t size : {int64_t(song.size()), MaxSongBytes + 1}) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::thread writer([&] {
      std::vector<uint8_t> chunk(size_t(1) << 20);
      int64_t written = 0;
      while (written < size) {
        size_t count = size_t(std::min<int64_t>(int64_t(chunk.size()), size - written));
        const uint8_t* from = chunk.data();
        if (written == 0) {
          from = song.data();
          count = std::min(count, song.size());
        }
        const ssize_t done = write(ends[1], from, count);
        if (done <= 0) break;
        written += done;
      }
      close(ends[1]);
    });
    const LoadResult result = LoadSongFromPath(("/dev/fd/" + std::to_string(ends[0])).c_str());
    writer.join();
    close(ends[0]);
    if (size <= MaxSongBytes) {
      ASSERT_NE(result.song, nullptr) << result.reason;
      EXPECT_EQ(result.song->instruments[0].samples[0]->length, 200u);
      EXPECT_TRUE(FreeTestSong(result.song));
    } else {
      EXPECT_EQ(result.song, nullptr);
      EXPECT_EQ(result.error, LoadTooLarge);
    }
  }
}

}  // namespace
