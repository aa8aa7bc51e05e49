// Forked workers, shared counters and the parent's watch loop.
#include "worker_pool.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "child_process.h"

namespace {

// Runs a task in several forked processes while the parent watches. Progress comes back through
// atomic counters in shared memory and the outcome through exit statuses. The signal handler only
// sets this flag; the parent's loop reads it on its next round, and a stop request or a failed
// worker ends the run early.
volatile sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

struct Worker {
  pid_t id = -1;
  bool finished = false;
};

// Everything RunTask needs, behind the single pointer it is given. parent is taken before the
// fork, so that the child can compare it.
struct TaskCall {
  pid_t parent;
  WorkerTask task;
  int index;
  std::atomic<int64_t>* done;
  void* context;
};

int RunTask(void* call) {
  // The parent's handlers are for the parent: a worker ends at once when told to.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  // A parent killed outright cannot stop its workers: they stop themselves instead of
  // drawing on for no one. The parent may already be gone by the time this is set.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // An orphan is adopted by another process, so a changed parent id means the parent died before
  // the death signal was set and no signal will come.
  if (getppid() != static_cast<TaskCall*>(call)->parent) return 1;
  const TaskCall& task = *static_cast<TaskCall*>(call);
  return task.task(task.index, *task.done, task.context);
}

}  // namespace

// Map before forking: a shared mapping stays common to parent and children, whereas ordinary
// memory becomes a private copy on the first write.
void* MapShared(size_t bytes) {
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

void UnmapShared(void* memory, size_t bytes) {
  if (memory) munmap(memory, bytes);
}

bool RunWorkers(int count, WorkerTask task, void* context, ProgressBar& bar, bool& interrupted) {
  interrupted = false;
  const size_t counterBytes = sizeof(std::atomic<int64_t>) * size_t(count);
  auto* done = static_cast<std::atomic<int64_t>*>(MapShared(counterBytes));
  if (!done) {
    std::fprintf(stderr, "quillmere-capture: cannot share memory with the workers: %s\n", std::strerror(errno));
    return false;
  }
  // The mapping is raw memory; this starts the life of each counter before a worker touches it.
  for (int i = 0; i < count; ++i) new (&done[i]) std::atomic<int64_t>(0);

  stopRequested = 0;
  struct sigaction stop {}, oldInterrupt {}, oldTerminate {};
  stop.sa_handler = RequestStop;
  sigemptyset(&stop.sa_mask);
  // Installed before the first fork, so that an early interrupt is noticed too; the previous
  // actions come back at the end.
  sigaction(SIGINT, &stop, &oldInterrupt);
  sigaction(SIGTERM, &stop, &oldTerminate);

  std::vector<Worker> workers(static_cast<size_t>(count));
  std::vector<TaskCall> calls(static_cast<size_t>(count));
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) {
    calls[size_t(i)] = {getpid(), task, i, &done[i], context};
    workers[size_t(i)].id = ForkWorker(RunTask, &calls[size_t(i)]);
    if (workers[size_t(i)].id < 0) {
      std::fprintf(stderr, "quillmere-capture: cannot start a worker: %s\n", std::strerror(errno));
      workers[size_t(i)].finished = true;
      ok = false;
    }
  }

  int running = 0;
  for (const Worker& worker : workers) running += worker.finished ? 0 : 1;
  bool stopping = !ok;
  while (running > 0) {
    // A signal that arrives once a failure is already stopping the run does not count as an
    // interrupt.
    if (stopRequested && !stopping) {
      interrupted = true;
      stopping = true;
      ok = false;
    }
    if (stopping) {
      for (const Worker& worker : workers) {
        if (!worker.finished) kill(worker.id, SIGTERM);
      }
    }
    for (Worker& worker : workers) {
      if (worker.finished) continue;
      int status = 0;
      // WNOHANG returns 0 for a worker still running, so a slow one holds up neither the others
      // nor the bar.
      const pid_t ended = waitpid(worker.id, &status, WNOHANG);
      if (ended == 0 || (ended < 0 && errno == EINTR)) continue;
      worker.finished = true;
      --running;
      const bool succeeded = ended == worker.id && WIFEXITED(status) && WEXITSTATUS(status) == 0;
      // A worker that fails says why itself; one that a signal ends cannot.
      if (!stopping && ended == worker.id && WIFSIGNALED(status)) {
        bar.Break();
        std::fprintf(stderr, "quillmere-capture: a worker was ended by signal %d (%s)\n", WTERMSIG(status),
                     strsignal(WTERMSIG(status)));
      }
      // Once stopping, a worker ended by SIGTERM is expected and changes nothing.
      if (!succeeded && !stopping) {
        ok = false;
        stopping = true;
      }
    }
    int64_t sum = 0;
    // Read after the reaping, so the last sum includes all that the finished workers counted.
    for (int i = 0; i < count; ++i) sum += done[i].load();
    if (!stopping) bar.Show(sum);
    // With no descriptors this is a 50 ms sleep, which a signal cuts short.
    if (running > 0) poll(nullptr, 0, 50);
  }
  if (stopping) bar.Break();
  sigaction(SIGINT, &oldInterrupt, nullptr);
  sigaction(SIGTERM, &oldTerminate, nullptr);
  UnmapShared(done, counterBytes);
  return ok;
}

int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask respects a restriction to some processors; the online count is only the
  // fallback.
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? int(online) : 1;
}
