#pragma once
// Child processes: a program started with an argument vector (never through a
// shell), a working directory, and pipes for its output streams.
//
// A Process goes through: configured -> pipes requested -> started -> waited.
// Pipes are requested before start() so that readers can be handed their read
// ends first; if start() fails, the write ends are closed and every reader sees
// the end of its stream at once.
//
// Exit codes: a child that exits normally reports its own code (0..255). A child
// ended by a signal reports 128 + the signal number (SIGKILL gives 137), the
// convention of POSIX shells, so it is always non-zero and tells the two apart.
//
// The child gets standard input from the null device, inherits the environment,
// and inherits no descriptor of this process besides its three standard streams
// (and the one ProcessOptions::keepOpen names).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace otx::platform {

// Read end of a pipe connected to a child's output. Move-only; closes on
// destruction.
class InputPipe {
 public:
  InputPipe() = default;
  explicit InputPipe(std::intptr_t handle) : handle_(handle) {}
  InputPipe(InputPipe&& other) noexcept;
  InputPipe& operator=(InputPipe&& other) noexcept;
  InputPipe(const InputPipe&) = delete;
  InputPipe& operator=(const InputPipe&) = delete;
  ~InputPipe();

  // Reads up to buf.size() bytes and returns how many were read; 0 means the
  // stream has ended (every writer closed its end).
  Result<std::size_t> read(std::span<char> buf);
  // As read(), but gives up when nothing arrives within `timeout`: nullopt.
  Result<std::optional<std::size_t>> readFor(std::span<char> buf, std::chrono::milliseconds timeout);
  void close();
  bool isOpen() const { return handle_ != kClosed; }

 private:
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;
};

// Where a child's output stream goes.
enum class OutputMode {
  kInherit,  // this process's own stream
  kDiscard,  // the null device
  kPipe,     // a pipe, read through the InputPipe the Process hands out
};

struct ProcessOptions {
  // A bare name is looked up on PATH; a name containing a path separator is
  // used as it is.
  std::string program;
  // Arguments after the program name.
  std::vector<std::string> args;
  // Working directory of the child; empty keeps this process's.
  std::string workdir;
  // Starts the child in a process group of its own (a job object on
  // Windows): a terminal's interrupt then reaches only this process, which
  // decides what the child gets, and signalGroup()/killGroup() reach the
  // processes the child starts too.
  bool ownGroup = false;
  // Ends the child when this process ends, however it ends (a kill
  // included), so no child outlives the program that watches it: the
  // parent-death signal (SIGKILL) on Linux, a job object closed with the
  // process on Windows. On Linux the signal follows the thread that calls
  // start(): start such a child from a thread that lives as long as the
  // child (the one that waits for it).
  bool endWithParent = false;
  // A descriptor of this process that the child keeps open as descriptor 3
  // (a lock on an open file then lasts as long as the child, even past this
  // process); -1 for none. Windows children inherit no such handle.
  std::intptr_t keepOpen = -1;
};

class Process {
 public:
  explicit Process(ProcessOptions options);
  Process(Process&&) noexcept;
  Process& operator=(Process&&) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  // A child started and never waited for is killed and reaped here, so no
  // process and no zombie outlives its handle.
  ~Process();

  // Before start(): a pipe for standard output, for standard error, or one pipe
  // both streams write to (combined output, in the order the child writes).
  Result<InputPipe> stdoutPipe();
  Result<InputPipe> stderrPipe();
  Result<InputPipe> combinedOutputPipe();
  // Before start(): send a stream to the null device or leave it inherited
  // (the default for a stream without a pipe).
  void setStdout(OutputMode mode);
  void setStderr(OutputMode mode);

  // Starts the child. Fails when the program cannot be found or executed, or the
  // working directory cannot be entered. Either way this process's copies of the
  // pipes' write ends are closed.
  Status start();

  // Waits for the child to end and returns its exit code (see above). Only once.
  Result<int> wait();

  // Ends the child at once (SIGKILL / TerminateProcess). It still needs wait().
  Status kill();

  // With ownGroup: sends `signal` (a POSIX signal number) to the child's
  // whole group. On Windows every request ends the job at once.
  Status signalGroup(int signal);
  // With ownGroup: ends every process of the child's group at once.
  Status killGroup();

  bool started() const;
  // The started child's process id; -1 before start().
  long id() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The exit code and everything the child wrote to standard output and standard
// error, interleaved as written.
struct RunOutput {
  int exitCode = 0;
  std::string output;
};

// The largest single argument, in bytes, that a started program can receive on
// this system (Linux: one page short of MAX_ARG_STRLEN; Windows: what the
// 32,767-character command line leaves).
std::size_t maxArgumentBytes();

// This process's id.
long currentProcessId();

// Runs a program to its end and collects its combined output. A start failure
// is an error; a non-zero exit is not (it is in exitCode).
Result<RunOutput> runCollect(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workdir = {});

}  // namespace otx::platform
