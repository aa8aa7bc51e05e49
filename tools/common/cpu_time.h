// CPU seconds for the tools' speed figures.
#pragma once

#include <sys/resource.h>

// CPU seconds of every thread of the process so far, user and system: a player's
// mixing thread counts as well as the thread that asks.
inline double MeasureCpuSeconds() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}
