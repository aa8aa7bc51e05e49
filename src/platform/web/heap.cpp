// Heap blocks from the C runtime's zeroing allocator, in the page's wasm memory.
#include "platform/heap.h"

#include <cstdlib>

void* MemAlloc(uint32_t size) { return calloc(1, size); }

void MemFree(void* block) { free(block); }
