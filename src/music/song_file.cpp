// The process-wide file callbacks and the loader's open file.
#include "music/song_file.h"

#include <cstdlib>

// Either all five pointers are set or all are null, and they start null as static storage, so
// testing open alone answers for the whole set.
static FileCallbacks fileCallbacks;

void SetFileCallbacks(OpenCallback open, CloseCallback close, ReadCallback read, SeekCallback seek,
                      TellCallback tell) {
  if (open && close && read && seek && tell) {
    fileCallbacks = {open, close, read, seek, tell};
  } else {
    fileCallbacks = {};
  }
}

bool FileCallbacksInstalled() { return fileCallbacks.open != nullptr; }

SongFile* SongFileOpen(const char* name) {
  if (!FileCallbacksInstalled()) return nullptr;
  SongFile* file = static_cast<SongFile*>(calloc(1, sizeof(SongFile)));
  if (!file) return nullptr;
  file->handle = fileCallbacks.open(name);
  // Freeing the wrapper here means a non-null SongFile always carries a handle that open returned.
  if (!file->handle) {
    free(file);
    return nullptr;
  }
  return file;
}

void SongFileClose(SongFile* file) {
  if (!file) return;
  // The handle belongs to the callbacks that opened it, so the same set must stay installed until
  // this call.
  if (fileCallbacks.close) fileCallbacks.close(file->handle);
  free(file);
}

int32_t SongFileRead(void* buffer, int32_t count, SongFile* file) {
  if (!file || !fileCallbacks.read) return 0;
  return fileCallbacks.read(buffer, count, file->handle);
}

void SongFileSeek(SongFile* file, int32_t offset, int32_t origin) {
  if (!file || !fileCallbacks.seek) return;
  fileCallbacks.seek(file->handle, offset, origin);
}

int32_t SongFileTell(SongFile* file) {
  if (!file || !fileCallbacks.tell) return 0;
  return fileCallbacks.tell(file->handle);
}

namespace {

int32_t ReadSongFile(void* handle, void* buffer, int32_t count) {
  // ByteSource passes the handle first, the installed callback takes it last.
  return SongFileRead(buffer, count, static_cast<SongFile*>(handle));
}

// The loader seeks only within the size the file gave, which fits the callbacks' offsets.
bool SeekSongFile(void* handle, int64_t position) {
  SongFileSeek(static_cast<SongFile*>(handle), int32_t(position), SeekFromStart);
  // SeekCallback returns nothing, so there is no failure to pass on.
  return true;
}

}  // namespace

ByteSource SongFileSource(SongFile* file) {
  SongFileSeek(file, 0, SeekFromEnd);
  const int32_t size = SongFileTell(file);
  // A negative tell, such as -1, becomes size 0. The source borrows file, which must stay open
  // while it is read.
  return {file, size < 0 ? 0 : size, ReadSongFile, SeekSongFile};
}
