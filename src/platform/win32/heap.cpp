// Heap blocks from the Win32 global heap.
#include "platform/heap.h"

#include <windows.h>

void* MemAlloc(uint32_t size) { return reinterpret_cast<void*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size)); }

void MemFree(void* block) {
  if (block) GlobalFree(reinterpret_cast<HGLOBAL>(block));
}
