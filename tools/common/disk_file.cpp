// Ordinary files through stdio.
#include "common/disk_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "music/song_file.h"

void* DiskOpen(const char* path) { return path ? fopen(path, "rb") : nullptr; }

void DiskClose(void* handle) { fclose(static_cast<FILE*>(handle)); }

int32_t DiskRead(void* buffer, int32_t count, void* handle) {
  if (count <= 0) return 0;
  return int32_t(fread(buffer, 1, size_t(count), static_cast<FILE*>(handle)));
}

void DiskSeek(void* handle, int32_t offset, int32_t origin) {
  int whence = SEEK_SET;
  switch (origin & 0xFF) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return;
  }
  FILE* file = static_cast<FILE*>(handle);
  off_t before = ftello(file);
  // Like the memory file: no position below the start or past the end.
  if (fseeko(file, offset, whence) != 0) fseeko(file, before < 0 ? 0 : before, SEEK_SET);
  off_t position = ftello(file);
  fseeko(file, 0, SEEK_END);
  off_t size = ftello(file);
  fseeko(file, position > size ? size : position, SEEK_SET);
}

// Positions past what 32 bits hold read as the largest they do, so that a file of 2 GiB
// or more is seen as larger than any song rather than as the low bits of its size.
int32_t DiskTell(void* handle) {
  const off_t position = ftello(static_cast<FILE*>(handle));
  return position > INT32_MAX ? INT32_MAX : int32_t(position);
}

void InstallDiskFileCallbacks() { SetFileCallbacks(DiskOpen, DiskClose, DiskRead, DiskSeek, DiskTell); }

const char* DiskFileProblem(const char* path) {
  struct stat status = {};
  if (stat(path, &status) != 0) return strerror(errno);
  if (S_ISDIR(status.st_mode)) return "is a directory";
  FILE* file = fopen(path, "rb");
  if (!file) return strerror(errno);
  fclose(file);
  return nullptr;
}
