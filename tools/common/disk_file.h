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
