// Starting ffmpeg and the capture's own workers: programs run from an argument list, never
// through a shell, so no name given on the command line can change what they do.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ChildProcess {
  pid_t id = -1;
  int input = -1;  // the write end of the child's standard input, when asked for
};

// Starts the program found on PATH with arguments (the first is its name). With
// pipeInput, the child reads its standard input from child.input; with quiet, its
// standard output goes to /dev/null. False, with the reason in error, when it cannot start.
bool StartProgram(const std::vector<std::string>& arguments, bool pipeInput, bool quiet, ChildProcess& child,
                  std::string& error);
// Closes the child's input, if open, and waits for it: its exit code, or -1 when it was
// ended by a signal.
int WaitForProgram(ChildProcess& child);
// Forks a child that runs work and exits with its result; -1 when fork fails. The child
// takes care never to return into the caller.
pid_t ForkWorker(int (*work)(void* context), void* context);
