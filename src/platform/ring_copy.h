// Reading the ring the way every audio output plays it: from the play position, wrapping
// at its end. Shared by the outputs that copy the ring themselves.
#pragma once

#include <cstdint>
#include <cstring>

// Copies bytes from ring (ringBytes long) at offset into out, when out is not null, and
// moves offset past them, back to 0 at the end of the ring.
inline void CopyFromRing(const int16_t* ring, uint32_t ringBytes, uint32_t& offset, uint8_t* out,
                         uint32_t bytes) {
  const uint8_t* source = reinterpret_cast<const uint8_t*>(ring);
  while (bytes > 0) {
    uint32_t run = ringBytes - offset;
    if (run > bytes) run = bytes;
    if (out) {
      memcpy(out, source + offset, run);
      out += run;
    }
    offset += run;
    if (offset == ringBytes) offset = 0;
    bytes -= run;
  }
}
