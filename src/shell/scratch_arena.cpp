// The scratch arena over one heap block.
#include "shell/scratch_arena.h"

#include "platform/heap.h"

namespace {
ScratchArena arena;
}

uintptr_t AlignArenaBase(uintptr_t raw) {
  uintptr_t misalignment = raw % ScratchArenaAlignment;
  return misalignment ? raw + (ScratchArenaAlignment - misalignment) : raw;
}

int32_t ReserveScratchArena() {
  void* raw = MemAlloc(ScratchArenaBytes);
  if (!raw) return 0;
  arena.raw = raw;
  arena.base = reinterpret_cast<uint8_t*>(AlignArenaBase(reinterpret_cast<uintptr_t>(raw)));
  arena.offset = 0;
  return 1;
}

void ReleaseScratchArena() {
  MemFree(arena.raw);
  arena = ScratchArena{};
}

void* ArenaAlloc(uint32_t size) {
  if (!arena.raw) return nullptr;
  // Up to 31 bytes at the front go to the alignment; what is left is the arena's capacity.
  uint32_t capacity =
      ScratchArenaBytes - static_cast<uint32_t>(arena.base - static_cast<uint8_t*>(arena.raw));
  if (size > capacity - arena.offset) return nullptr;
  void* block = arena.base + arena.offset;
  arena.offset += size;
  return block;
}

const ScratchArena& TheScratchArena() { return arena; }
