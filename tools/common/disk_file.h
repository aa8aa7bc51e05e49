// File callbacks over ordinary files, for the command-line tools: opening the
// named file is their job. Install them with InstallDiskFileCallbacks.
#pragma once

#include <cstdint>

void* DiskOpen(const char* path);  // null when the file cannot be opened
void DiskClose(void* handle);
int32_t DiskRead(void* buffer, int32_t count, void* handle);
void DiskSeek(void* handle, int32_t offset, int32_t origin);
int32_t DiskTell(void* handle);

void InstallDiskFileCallbacks();

// Why the named file cannot be read as a song, in the words of the system ("No such
// file or directory", "Permission denied", "is a directory"); null when it can be opened.
const char* DiskFileProblem(const char* path);
