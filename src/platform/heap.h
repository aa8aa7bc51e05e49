// Heap seam: zero-filled long-lived blocks (overlay grids, scene boxes, scratch arena).
#pragma once

#include <cstdint>

// Any thread; null when the heap cannot supply the block.
void* MemAlloc(uint32_t size);
// Returns a block from MemAlloc; null does nothing.
void MemFree(void* block);
