// The shell's portable start-up pieces: the GL entry-point walk, InitGlExtensions and the
// scratch arena. The test supplies the heap and the shell's lookup itself, so it can hand out
// blocks at chosen addresses, refuse them, and leave out chosen entry points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/heap.h"
#include "shell/gl_entry_points.h"
#include "shell/scratch_arena.h"

namespace {

// The heap: blocks at a chosen distance past a 32-byte boundary, or a refusal.
struct FakeHeap {
  bool refuse = false;
  uintptr_t misalignment = 0;
  std::vector<void*> storage;  // what calloc gave, to free
  int released = 0;
} heap;

// The lookup: every name answers a distinct address except the one left out.
struct FakeDriver {
  int32_t missingIndex = -1;
  std::vector<std::string> asked;
} driver;

void* LookUp(int32_t index, const char* name) {
  driver.asked.push_back(name);
  if (index == driver.missingIndex) return nullptr;
  return reinterpret_cast<void*>(uintptr_t(0x1000 + index));
}

const char* const expectedNames[GlEntryPointCount] = {
    "glActiveTextureARB",
    "glClientActiveTextureARB",
    "glMultiTexCoord4fvARB",
    "glDeleteProgramsARB",
    "glBindProgramARB",
    "glProgramStringARB",
    "glProgramLocalParameter4fvARB",
    "glProgramEnvParameter4fvARB",
    "glTexImage3D",
    "glBindBufferARB",
    "glBufferDataARB",
    "glBufferSubDataARB",
    "glDeleteBuffersARB",
    "glCreateProgram",
    "glCreateShader",
    "glShaderSource",
    "glCompileShader",
    "glAttachShader",
    "glLinkProgram",
    "glUseProgram",
    "glUniform4fv",
    "glUniform1i",
    "glGetUniformLocationARB",
    "glGetObjectParameterivARB",
    "glGetInfoLogARB",
    "glLoadTransposeMatrixf",
    "glBindRenderbufferEXT",
    "glDeleteRenderbuffersEXT",
    "glRenderbufferStorageEXT",
    "glBindFramebufferEXT",
    "glDeleteFramebuffersEXT",
    "glCheckFramebufferStatusEXT",
    "glFramebufferTexture1DEXT",
    "glFramebufferTexture2DEXT",
    "glFramebufferTexture3DEXT",
    "glFramebufferRenderbufferEXT",
    "glGenerateMipmapEXT",
};

class ShellTables : public ::testing::Test {
 protected:
  void SetUp() override {
    heap.refuse = false;
    heap.misalignment = 0;
    heap.released = 0;
    driver = FakeDriver{};
    memset(GlEntryPoints, 0, sizeof(GlEntryPoints));
  }
  void TearDown() override { ReleaseScratchArena(); }
};

}  // namespace

void* MemAlloc(uint32_t size) {
  if (heap.refuse) return nullptr;
  uint8_t* block = static_cast<uint8_t*>(calloc(1, size + 64));
  heap.storage.push_back(block);
  uintptr_t aligned = (reinterpret_cast<uintptr_t>(block) + 31) & ~uintptr_t(31);
  return reinterpret_cast<void*>(aligned + heap.misalignment);
}

void MemFree(void* block) {
  if (!block) return;
  ++heap.released;
  free(heap.storage.back());
  heap.storage.pop_back();
}

int32_t ResolveGlEntryPoints() { return FillGlEntryPoints(LookUp); }

TEST_F(ShellTables, EntryPointsAskEveryNameInTableOrder) {
  EXPECT_EQ(FillGlEntryPoints(LookUp), 1);
  ASSERT_EQ(driver.asked.size(), size_t(GlEntryPointCount));
  for (int32_t i = 0; i < GlEntryPointCount; ++i) {
    EXPECT_EQ(driver.asked[i], expectedNames[i]) << "entry " << i;
    EXPECT_EQ(GlEntryPoints[i], reinterpret_cast<void*>(uintptr_t(0x1000 + i))) << "entry " << i;
  }
}

TEST_F(ShellTables, EntryPointsStopAtTheFirstMissingName) {
  for (int32_t missing : {0, 5, 24, GlEntryPointCount - 1}) {
    SetUp();
    driver.missingIndex = missing;
    EXPECT_EQ(FillGlEntryPoints(LookUp), 0) << "missing " << missing;
    // Nothing after the missing name is looked up, and its entries stay null.
    EXPECT_EQ(driver.asked.size(), size_t(missing + 1)) << "missing " << missing;
    for (int32_t i = 0; i < GlEntryPointCount; ++i)
      EXPECT_EQ(GlEntryPoints[i] != nullptr, i < missing) << "missing " << missing << ", entry " << i;
  }
}

TEST_F(ShellTables, InitGlExtensionsNeedsTheWholeTableAndTheArena) {
  driver.missingIndex = GlEntryPointCount - 1;
  EXPECT_EQ(InitGlExtensions(), 0);
  EXPECT_EQ(TheScratchArena().raw, nullptr) << "no arena is reserved after a missing entry point";

  SetUp();
  heap.refuse = true;
  EXPECT_EQ(InitGlExtensions(), 0);
  EXPECT_EQ(ArenaAlloc(1), nullptr);

  SetUp();
  EXPECT_EQ(InitGlExtensions(), 1);
  EXPECT_NE(ArenaAlloc(1), nullptr);
}

TEST_F(ShellTables, ArenaBaseIsAlignedUpTo32Bytes) {
  struct Case {
    uintptr_t raw, base;
  };
  for (Case c : {Case{0, 0}, Case{32, 32}, Case{33, 64}, Case{63, 64}, Case{64, 64}, Case{0x1001, 0x1020}})
    EXPECT_EQ(AlignArenaBase(c.raw), c.base) << "raw " << c.raw;
}

TEST_F(ShellTables, ArenaHandsOutZeroedBlocksFrontToBackUntilItsEnd) {
  for (uintptr_t misalignment : {uintptr_t(0), uintptr_t(1), uintptr_t(31)}) {
    SetUp();
    heap.misalignment = misalignment;
    ASSERT_EQ(ReserveScratchArena(), 1);
    const ScratchArena& arena = TheScratchArena();
    uintptr_t raw = reinterpret_cast<uintptr_t>(arena.raw);
    uintptr_t lost = misalignment ? 32 - misalignment : 0;
    ASSERT_EQ(reinterpret_cast<uintptr_t>(arena.base), raw + lost) << "misalignment " << misalignment;

    uint8_t* first = static_cast<uint8_t*>(ArenaAlloc(100));
    uint8_t* second = static_cast<uint8_t*>(ArenaAlloc(28));
    ASSERT_EQ(first, arena.base);
    EXPECT_EQ(second, first + 100);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(first[i], 0) << "byte " << i;

    // Exactly what is left still fits; one byte more, or a size that would wrap, does not
    // and takes nothing.
    uint32_t left = uint32_t(ScratchArenaBytes - lost - 128);
    EXPECT_EQ(ArenaAlloc(left + 1), nullptr);
    EXPECT_EQ(ArenaAlloc(0xFFFFFFFFu), nullptr);
    uint8_t* last = static_cast<uint8_t*>(ArenaAlloc(left));
    ASSERT_EQ(last, first + 128);
    last[left - 1] = 1;  // the last byte belongs to the block from the heap
    EXPECT_EQ(ArenaAlloc(1), nullptr);

    ReleaseScratchArena();
    EXPECT_EQ(heap.released, 1);
  }
}

TEST_F(ShellTables, ArenaIsEmptyBeforeReserveAndAfterRelease) {
  EXPECT_EQ(ArenaAlloc(1), nullptr);
  heap.refuse = true;
  EXPECT_EQ(ReserveScratchArena(), 0);
  EXPECT_EQ(ArenaAlloc(1), nullptr);
  heap.refuse = false;
  ASSERT_EQ(ReserveScratchArena(), 1);
  ReleaseScratchArena();
  ReleaseScratchArena();  // a second release gives nothing back twice
  EXPECT_EQ(heap.released, 1);
  EXPECT_EQ(ArenaAlloc(1), nullptr);
}
