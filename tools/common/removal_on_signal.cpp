// The handler only unlinks and re-raises, both safe inside a signal handler; the path is
// kept in a fixed buffer, published by a flag once it is whole.
#include "common/removal_on_signal.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP};

char pendingPath[4096];
volatile sig_atomic_t pathKept = 0;
bool handlersInstalled = false;

void RemoveAndEnd(int signalNumber) {
  if (pathKept) unlink(pendingPath);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void InstallHandlers() {
  struct sigaction action = {};
  action.sa_handler = RemoveAndEnd;
  sigemptyset(&action.sa_mask);
  for (int number : handledSignals) sigaddset(&action.sa_mask, number);
  for (int number : handledSignals) {
    // A signal the caller chose to ignore (nohup) stays ignored.
    struct sigaction before = {};
    if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(number, &action, nullptr);
  }
  handlersInstalled = true;
}

}  // namespace

bool RemoveOnSignal(const std::string& path) {
  if (path.size() >= sizeof pendingPath) return false;
  pathKept = 0;
  memcpy(pendingPath, path.c_str(), path.size() + 1);
  pathKept = 1;
  if (!handlersInstalled) InstallHandlers();
  return true;
}

void ForgetRemovalOnSignal() { pathKept = 0; }
