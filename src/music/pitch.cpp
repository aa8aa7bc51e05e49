// Note periods of both tables and the frequency and mixer step of a period.
#include "music/pitch.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float OneTwelfth = 1.0f / 12.0f;    // single precision on purpose
constexpr float OneOver768 = 1.0f / 768.0f;   // single precision on purpose
constexpr double AmigaPeriodScale = 13.375;   // period of table note 132
constexpr int32_t LinearCentrePeriod = 4608;  // linear period that plays at 8363 Hz
constexpr double LinearCentreFrequency = 8363.0;

// 2 to the power x, our own rather than the C runtime's pow, which the Windows program would
// otherwise carry (2.5 KB). 2^x is 2^n * e^(f ln 2) with n the integer below x and f in [0, 1);
// the series of e^t to its 18th power leaves out less than 10^-20 there, and 2^0 is exactly 1.
// Every period of the tables and every frequency comes out as with glibc's pow (Pitch tests).
double PowerOfTwo(double x) {
  if (x >= 1024.0) return HUGE_VAL;
  if (x < -1022.0) return 0.0;  // below the normal doubles: far too slow or short to hear
  int32_t n = int32_t(x);
  if (double(n) > x) --n;
  const double t = (x - double(n)) * 0.69314718055994530942;  // exact difference, times ln 2
  double series = 1.0;
  for (int32_t k = 18; k >= 1; --k) series = 1.0 + series * t / double(k);
  // 2^n has exponent bits n + 1023 and no mantissa; series is below 2, so the product stays normal
  // unless n is 1023, where it may exceed the largest double as pow would.
  const uint64_t bits = uint64_t(n + 1023) << 52;
  double scale;
  std::memcpy(&scale, &bits, sizeof scale);
  return series * scale;
}

// The untuned Amiga period of table note k, computed rather than looked up so that
// any 8-bit note plus an arpeggio rise has a value.
int32_t UntunedAmigaPeriod(int32_t k) {
  return int32_t(PowerOfTwo(double(132 - k) * double(OneTwelfth)) * AmigaPeriodScale);
}

}  // namespace

int32_t AmigaPeriod(int32_t note, int32_t finetune) {
  int32_t base = UntunedAmigaPeriod(note);
  if (finetune >= 0 || note == 0) {
    int32_t distance = base - UntunedAmigaPeriod(note + 1);
    return base + distance * finetune / -128;
  }
  int32_t distance = base - UntunedAmigaPeriod(note - 1);
  return base + distance * -finetune / -128;
}

int32_t NotePeriod(uint8_t realNote, int8_t finetune, uint16_t songFlags) {
  if (songFlags & LinearFrequencyTable) {
    return LinearPeriodBase - int32_t(realNote) * LinearPeriodPerNote - finetune / 2;
  }
  return AmigaPeriod(realNote, finetune);
}

uint32_t PeriodFrequency(int32_t period, int32_t periodOffset, uint16_t songFlags) {
  int64_t sum = int64_t(period) + periodOffset;
  if (sum == 0) return 0;
  if (songFlags & LinearFrequencyTable) {
    // A period driven far below 0 by fine slides would need more than 32 bits.
    int64_t exponentPeriods = (int64_t(LinearCentrePeriod) - period) + periodOffset;
    double frequency = PowerOfTwo(double(exponentPeriods) * double(OneOver768)) * LinearCentreFrequency;
    if (frequency >= 4294967295.0) return UINT32_MAX;
    return uint32_t(frequency);
  }
  // A negative period sum gives a negative frequency, which the lowest-frequency limit raises.
  int64_t frequency = AmigaFrequencyConstant / sum;
  return frequency < 0 ? 0 : uint32_t(frequency);
}

void SetVoiceStep(Voice& voice, int32_t period, int32_t periodOffset, uint16_t songFlags, int32_t outputRate) {
  uint32_t frequency = PeriodFrequency(period, periodOffset, songFlags);
  if (frequency < uint32_t(LowestFrequency)) frequency = LowestFrequency;
  SetVoiceStepOfFrequency(voice, frequency, outputRate);
}

void SetVoiceStepOfFrequency(Voice& voice, uint32_t frequency, int32_t outputRate) {
  const uint64_t rate = uint64_t(outputRate > 0 ? outputRate : 1);
  uint64_t whole = frequency / rate;
  // The integer quotient also goes into the low bits of the dividend; that raises the
  // fraction by at most one unit of 2^-32 and keeps every build's step identical.
  uint64_t fraction = (((frequency % rate) << 32) + whole) / rate;
  voice.stepInteger = int32_t(whole);
  voice.stepFraction = uint32_t(fraction);
}
