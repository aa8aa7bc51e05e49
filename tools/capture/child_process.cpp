// Programs started with posix_spawnp and children forked for the capture's workers.
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Starts other programs and forked workers, and reduces a finished child's wait status to a plain
// exit code. StartProgram fills a ChildProcess that must later go to WaitForProgram, which closes
// the pipe and reaps the child. ForkWorker gives back only a process id, so reaping that child is
// left to its caller.
extern char** environ;

namespace {

int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

int WaitFor(pid_t id) {
  int status = 0;
  while (waitpid(id, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return ExitCodeOf(status);
}

}  // namespace

bool StartProgram(const std::vector<std::string>& arguments, bool pipeInput, bool quiet, ChildProcess& child,
                  std::string& error) {
  child = ChildProcess{};
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int ends[2] = {-1, -1};
  // O_CLOEXEC keeps the write end out of every program started; a child holding a copy of it would
  // never see its input end. The dup2 below makes a copy on standard input without that flag.
  if (pipeInput && pipe2(ends, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (pipeInput) posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  if (quiet) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t id = -1;
  const int failed = posix_spawnp(&id, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (pipeInput) close(ends[0]);
  if (failed != 0) {
    if (pipeInput) close(ends[1]);
    error = "cannot run " + arguments[0] + ": " + std::strerror(failed);
    return false;
  }
  child.id = id;
  child.input = pipeInput ? ends[1] : -1;
  return true;
}

int WaitForProgram(ChildProcess& child) {
  // Closing comes before waiting: a child that reads to the end of its input would otherwise never
  // exit.
  if (child.input >= 0) close(child.input);
  child.input = -1;
  const int code = child.id > 0 ? WaitFor(child.id) : -1;
  child.id = -1;
  return code;
}

pid_t ForkWorker(int (*work)(void* context), void* context) {
  std::fflush(nullptr);  // nothing buffered in the parent is written twice
  const pid_t id = fork();
  if (id != 0) return id;
  const int code = work(context);
  std::fflush(nullptr);
  // _exit skips the exit handlers and static destructors inherited from the parent, and stdio's
  // flush with them, hence the flush just before.
  _exit(code);
}

