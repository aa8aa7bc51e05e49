// The bar on a terminal, a line per tenth elsewhere.
#include "progress_bar.h"

#include <unistd.h>

#include <cstdio>

ProgressBar::ProgressBar(const char* label, int64_t total)
    : label_(label), total_(total), terminal_(isatty(STDERR_FILENO) == 1) {
  // A log starts at the first tenth; a terminal shows the empty bar at once.
  shown_ = terminal_ ? -1 : 0;
}

void ProgressBar::Show(int64_t done) {
  const int percent = total_ > 0 ? int(done * 100 / total_) : 100;
  if (!terminal_) {
    if (percent / 10 == shown_) return;
    shown_ = percent / 10;
    std::fprintf(stderr, "%s %3d%%  %lld/%lld frames\n", label_, percent, (long long)done, (long long)total_);
    return;
  }
  if (percent == shown_) return;
  shown_ = percent;
  const int width = 40, filled = percent * width / 100;
  std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%  %lld/%lld frames", label_, filled,
               "########################################", width - filled, "", percent, (long long)done,
               (long long)total_);
  open_ = done < total_;
  if (!open_) std::fprintf(stderr, "\n");
}

void ProgressBar::Break() {
  if (open_) std::fprintf(stderr, "\n");
  open_ = false;
}
