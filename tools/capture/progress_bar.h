// Progress of a long capture on standard error: a bar redrawn in place on a terminal, and
// one line at each tenth when standard error goes to a file or a pipe.
#pragma once

#include <cstdint>

class ProgressBar {
 public:
  ProgressBar(const char* label, int64_t total);
  // done of total frames are finished; shows only what changed since the last call.
  void Show(int64_t done);
  // Ends a bar left part-drawn on a terminal, so that a message can follow on its own line.
  void Break();

 private:
  const char* label_;
  int64_t total_;
  bool terminal_;
  bool open_ = false;  // a terminal bar is drawn and its line not ended
  int shown_;          // percent on a terminal, tenths otherwise
};
