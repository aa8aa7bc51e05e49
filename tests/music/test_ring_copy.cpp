// Reading the looping ring as the SDL and virtual outputs play it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ring_copy.h"

TEST(RingCopy, CopiesFromThePositionAndWrapsAtTheEnd) {
  // Eight bytes 0..7 of ring; each case reads from an offset and leaves the next one.
  const uint8_t bytes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  int16_t ring[4];
  std::memcpy(ring, bytes, sizeof ring);
  struct Case {
    uint32_t offset, bytes;
    std::vector<uint8_t> expected;
    uint32_t nextOffset;
  };
  const Case cases[] = {
      {0, 4, {0, 1, 2, 3}, 4},
      {4, 4, {4, 5, 6, 7}, 0},  // ends exactly at the end: back to 0
      {6, 4, {6, 7, 0, 1}, 2},  // wraps
      {4, 20, {4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7}, 0},  // several turns
      {2, 0, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "offset " << c.offset << ", " << c.bytes << " bytes");
    std::vector<uint8_t> out(c.bytes + 1, 0xEE);
    uint32_t offset = c.offset;
    CopyFromRing(ring, sizeof ring, offset, out.data(), c.bytes);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + c.bytes), c.expected);
    EXPECT_EQ(out[c.bytes], 0xEE) << "wrote past the bytes asked for";
    EXPECT_EQ(offset, c.nextOffset);
  }
}

TEST(RingCopy, WithoutADestinationOnlyThePositionMoves) {
  const int16_t ring[4] = {};
  uint32_t offset = 6;
  CopyFromRing(ring, sizeof ring, offset, nullptr, 12);
  EXPECT_EQ(offset, 2u);
}
