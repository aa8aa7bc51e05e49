// The 64-bit division helpers of the Windows build, run natively against the machine's own
// 64-bit division.
#include <gtest/gtest.h>

#include <cstdint>

extern "C" uint64_t __udivdi3(uint64_t dividend, uint64_t divisor);
extern "C" uint64_t __umoddi3(uint64_t dividend, uint64_t divisor);
extern "C" uint64_t __udivmoddi4(uint64_t dividend, uint64_t divisor, uint64_t* remainder);
extern "C" int64_t __divdi3(int64_t dividend, int64_t divisor);
extern "C" int64_t __moddi3(int64_t dividend, int64_t divisor);

namespace {

void ExpectLikeTheMachine(uint64_t dividend, uint64_t divisor) {
  EXPECT_EQ(__udivdi3(dividend, divisor), dividend / divisor) << dividend << " / " << divisor;
  EXPECT_EQ(__umoddi3(dividend, divisor), dividend % divisor) << dividend << " % " << divisor;
  uint64_t remainder = ~dividend;
  EXPECT_EQ(__udivmoddi4(dividend, divisor, &remainder), dividend / divisor) << dividend << " / " << divisor;
  EXPECT_EQ(remainder, dividend % divisor) << dividend << " % " << divisor;

  const int64_t a = int64_t(dividend);
  const int64_t b = int64_t(divisor);
  if (a == INT64_MIN && b == -1) return;  // overflows in C as well
  EXPECT_EQ(__divdi3(a, b), a / b) << a << " / " << b;
  EXPECT_EQ(__moddi3(a, b), a % b) << a << " % " << b;
}

// Each path of the helpers: both numbers within 32 bits, a wide dividend, a wide divisor,
// digits at the edges of the 16-bit long division, and the signs of both (as signed, the
// same bits).
TEST(DivisionHelpers, EdgesOfEachPath) {
  const uint64_t values[] = {
      1, 2, 3, 7, 0xffff, 0x10000, 0x10001, 44100, 0x7fffffffu, 0x80000000u, 0xfffffffeu,
      0xffffffffu, 0x100000000u, 0x100000001u, 0x1ffffffffu, 0xffff0000ffffu, 0x123456789abcdefu,
      uint64_t(1) << 56, 0x7fffffffffffffffu, 0x8000000000000000u, 0x8000000000000001u,
      0xfffffffffffffffeu, 0xffffffffffffffffu, uint64_t(-44100), uint64_t(-14317056),
  };
  for (uint64_t dividend : values) {
    for (uint64_t divisor : values) ExpectLikeTheMachine(dividend, divisor);
    ExpectLikeTheMachine(0, dividend);
  }
}

TEST(DivisionHelpers, PseudoRandomPairsOfEveryWidth) {
  uint64_t state = 0x9e3779b97f4a7c15u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int32_t i = 0; i < 20000; ++i) {
    const uint64_t dividend = next() >> (next() % 64);
    const uint64_t divisor = next() >> (next() % 64);
    if (divisor != 0) ExpectLikeTheMachine(dividend, divisor);
  }
}

}  // namespace
