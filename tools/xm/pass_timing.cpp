// One pass's length from the song's ticks alone. The block loop is RenderBlock's, and
// the order that ends each block is the one the position queries report for it, so
// the pass ends in the very block in which render's pass ends.
#include "pass_timing.h"

#include <cstdio>

#include "music/sequencer.h"
#include "platform/audio_output.h"
#include "render.h"

PassTiming MeasurePass(Song* song, int32_t startOrder) {
  PassTiming timing;
  for (int64_t& frame : timing.orderFirstFrame) frame = -1;
  ResetChannelsAndVoices(song);
  ResetSongPosition(song);
  song->order = startOrder;
  const int64_t limit = int64_t(passLimitSeconds * OutputRate);
  PassTracker tracker;
  int32_t left = song->tickSamplesLeft;
  while (timing.frames < limit) {
    for (int32_t done = 0; done < RingBlockFrames;) {
      if (left <= 0) {
        SequencerTick(song);
        left = song->samplesPerTick;
        if (left < 1) left = 1;
      }
      const int32_t run = left < RingBlockFrames - done ? left : RingBlockFrames - done;
      done += run;
      left -= run;
    }
    const uint8_t order = uint8_t(song->order);
    if (timing.orderFirstFrame[order] < 0) timing.orderFirstFrame[order] = timing.frames;
    timing.frames += RingBlockFrames;
    if (OrderReturns(tracker, order)) {
      timing.returned = true;
      break;
    }
  }
  // Nothing may take the tables for a playing song's.
  ResetChannelsAndVoices(song);
  ResetSongPosition(song);
  return timing;
}

const char* FormatMinutes(int64_t frames, char (&text)[32]) {
  const int64_t milliseconds = (frames * 1000 + OutputRate / 2) / OutputRate;
  snprintf(text, sizeof text, "%lld:%02lld.%03lld", static_cast<long long>(milliseconds / 60000),
           static_cast<long long>(milliseconds / 1000 % 60), static_cast<long long>(milliseconds % 1000));
  return text;
}
