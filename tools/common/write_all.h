// Writing a whole buffer to a file descriptor: a pipe or a terminal may take part of it
// at a time, and a signal may interrupt the call.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

// False, with errno set, when the descriptor takes no more.
inline bool WriteAll(int descriptor, const void* data, size_t bytes) {
  const char* from = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t written = write(descriptor, from, bytes);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    from += written;
    bytes -= size_t(written);
  }
  return true;
}
