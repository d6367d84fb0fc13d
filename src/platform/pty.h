#pragma once
// Pseudo-terminals and plain pipes for driving programs from tests and
// benchmarks: start a program on a new pseudo-terminal of a given size, talk
// to it through the master side, resize it, signal it and collect its status.

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"

namespace otx::platform {

struct PtyChild {
  int masterFd = -1;
  int pid = -1;
};

struct PtyOptions {
  std::vector<std::string> argv;  // argv[0] is the program's path
  int cols = 80;
  int rows = 24;
  // Set (or, with an empty value, unset) in the child's environment.
  std::vector<std::pair<std::string, std::string>> env;
  std::string workdir;  // empty: this process's
};

// Starts the program as the session leader of a new pseudo-terminal, which is
// its standard input, output and error and its controlling terminal.
Result<PtyChild> spawnInPty(const PtyOptions& options);

// Changes the pseudo-terminal's size; the child gets SIGWINCH.
Status resizePty(int masterFd, int cols, int rows);

// Sends a signal by number to a process.
Status sendSignal(int pid, int signo);

// Waits for the process to end: its exit status, or 128 + the signal that
// ended it. nullopt when `timeout` passed first.
std::optional<int> waitChild(int pid, std::chrono::milliseconds timeout);

// True when the terminal behind `fd` has echo and canonical input on (the
// state a shell expects after a program gave the terminal back).
bool terminalIsCooked(int fd);

// The terminal's mode flags (input, output, control, local), to compare
// before and after a program ran. Empty when `fd` is not a terminal.
struct TerminalModes {
  unsigned long input = 0, output = 0, control = 0, local = 0;
  bool operator==(const TerminalModes&) const = default;
};
std::optional<TerminalModes> terminalModes(int fd);
// The modes a new pseudo-terminal starts with (what spawnInPty gives).
std::optional<TerminalModes> freshPtyModes();

// A pseudo-terminal that no process has as its controlling terminal: its
// master side, and the path of its other side for a program to open.
struct PtyPair {
  int masterFd = -1;
  std::string slavePath;
};
Result<PtyPair> openPtyPair();

struct PipeFds {
  int readFd = -1;
  int writeFd = -1;
};
Result<PipeFds> openPipe();
void closeFd(int fd);

}  // namespace otx::platform
