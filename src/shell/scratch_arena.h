// The 32 MiB scratch arena reserved at start-up: one zero-filled block from the heap,
// handed out front to back from a 32-byte aligned base and returned whole at exit.
#pragma once

#include <cstdint>

constexpr uint32_t ScratchArenaBytes = 33554432;
constexpr uintptr_t ScratchArenaAlignment = 32;

struct ScratchArena {
  void* raw;        // as MemAlloc returned it, kept for the release
  uint8_t* base;    // raw aligned up to the next multiple of 32
  uint32_t offset;  // bytes handed out so far
};

// Main thread, once at start-up. 1 when the heap supplied the block, else 0.
int32_t ReserveScratchArena();
// Main thread, at exit after the window is gone. Harmless when nothing is reserved.
void ReleaseScratchArena();
// The next size bytes of the arena, or null (and nothing taken) when they would pass its end.
void* ArenaAlloc(uint32_t size);

// raw aligned up to the next multiple of 32; raw itself when it already is one.
uintptr_t AlignArenaBase(uintptr_t raw);
// The arena's state, for tests.
const ScratchArena& TheScratchArena();
