// The helpers GCC calls for 64-bit division on 32-bit x86. Linked before libgcc, they replace
// its larger forms and their unwind tables, which cost quillmere.exe 1.9 KB; the results are
// the same (DivisionHelpers tests, which run them natively).
#include <cstdint>

namespace {

uint64_t Magnitude(int64_t value) { return value < 0 ? 0 - uint64_t(value) : uint64_t(value); }

// (high * 2^32 + low) / divisor for high < divisor, so that the quotient fits 32 bits: long
// division in 16-bit digits, each digit guessed from the divisor's top digit once its top
// bit is set and corrected at most twice (Knuth's algorithm D). divisor must not be 0.
uint32_t DivideLong(uint32_t high, uint32_t low, uint32_t divisor, uint32_t& remainder) {
  const int32_t shift = __builtin_clz(divisor);
  divisor <<= shift;
  const uint32_t divisorHigh = divisor >> 16;
  const uint32_t divisorLow = divisor & 0xffff;
  const uint32_t top = (high << shift) | (shift ? low >> (32 - shift) : 0);
  const uint32_t bottom = low << shift;
  uint32_t digits[2];
  uint32_t rest = top;  // the dividend's two digits left to divide, modulo 2^32
  for (int32_t i = 0; i < 2; ++i) {
    const uint32_t next = (i == 0 ? bottom >> 16 : bottom & 0xffff);
    uint32_t digit = rest / divisorHigh;
    uint32_t partial = rest - digit * divisorHigh;
    while (digit > 0xffff || digit * divisorLow > ((partial << 16) | next)) {
      --digit;
      partial += divisorHigh;
      if (partial > 0xffff) break;
    }
    rest = (rest << 16) + next - digit * divisor;
    digits[i] = digit;
  }
  remainder = rest >> shift;
  return (digits[0] << 16) | digits[1];
}

// Quotient and remainder of two unsigned 64-bit numbers, with two or three machine divisions.
// A divisor of 0 faults as the machine division does.
uint64_t DivideUnsigned(uint64_t dividend, uint64_t divisor, uint64_t& remainder) {
  const uint32_t divisorHigh = uint32_t(divisor >> 32);
  const uint32_t dividendHigh = uint32_t(dividend >> 32);
  if (divisorHigh == 0) {
    const uint32_t small = uint32_t(divisor);
    if (dividendHigh == 0) {
      remainder = uint32_t(dividend) % small;
      return uint32_t(dividend) / small;
    }
    // Most of the player's wide dividends (positions, distances) stay below divisor * 2^32.
    const uint32_t quotientHigh = dividendHigh < small ? 0 : dividendHigh / small;
    uint32_t rest;
    const uint32_t quotientLow = DivideLong(dividendHigh - quotientHigh * small, uint32_t(dividend), small, rest);
    remainder = rest;
    return (uint64_t(quotientHigh) << 32) | quotientLow;
  }
  // A divisor of 33 bits or more leaves a quotient of 32 bits. Half the dividend over the
  // divisor's top 32 bits (its top bit set) gives it, or one more, once shifted back.
  const int32_t shift = __builtin_clz(divisorHigh);
  const uint32_t divisorTop = uint32_t((divisor << shift) >> 32);
  const uint64_t half = dividend >> 1;
  uint32_t unused;
  const uint32_t estimate = DivideLong(uint32_t(half >> 32), uint32_t(half), divisorTop, unused);
  uint64_t quotient = (uint64_t(estimate) << shift) >> 31;
  if (quotient != 0) --quotient;
  if (dividend - quotient * divisor >= divisor) ++quotient;
  remainder = dividend - quotient * divisor;
  return quotient;
}

}  // namespace

// The names and the C calling convention are the ones GCC's generated code calls; signed
// quotients round toward zero and remainders take the dividend's sign, as in C.
extern "C" uint64_t __udivdi3(uint64_t dividend, uint64_t divisor) {
  uint64_t remainder;
  return DivideUnsigned(dividend, divisor, remainder);
}

extern "C" uint64_t __umoddi3(uint64_t dividend, uint64_t divisor) {
  uint64_t remainder;
  DivideUnsigned(dividend, divisor, remainder);
  return remainder;
}

// Quotient and remainder at once, where a caller wants both.
extern "C" uint64_t __udivmoddi4(uint64_t dividend, uint64_t divisor, uint64_t* remainder) {
  uint64_t rest;
  const uint64_t quotient = DivideUnsigned(dividend, divisor, rest);
  if (remainder) *remainder = rest;
  return quotient;
}

extern "C" int64_t __divdi3(int64_t dividend, int64_t divisor) {
  uint64_t remainder;
  const uint64_t quotient = DivideUnsigned(Magnitude(dividend), Magnitude(divisor), remainder);
  return int64_t((dividend < 0) != (divisor < 0) ? 0 - quotient : quotient);
}

extern "C" int64_t __moddi3(int64_t dividend, int64_t divisor) {
  uint64_t remainder;
  DivideUnsigned(Magnitude(dividend), Magnitude(divisor), remainder);
  return int64_t(dividend < 0 ? 0 - remainder : remainder);
}
