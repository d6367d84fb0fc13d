#pragma once
// Terminals and the file descriptors the UI runtime reads and writes: whether
// a descriptor is a terminal, its size, raw mode, and waiting for input with a
// way to be woken from another thread.

#include <cstddef>
#include <memory>
#include <string_view>

#include "base/error.h"

namespace otx::platform {

bool isTerminal(int fd);

// A terminal size in cells. 0 or less means unknown: callers use their defaults.
struct TerminalSize {
  int width = 0;
  int height = 0;
  bool known() const { return width > 0 && height > 0; }
  bool operator==(const TerminalSize&) const = default;
};

// Opens the process's controlling terminal for reading and writing (closed on
// exec); -1 when there is none.
int openControllingTerminal();
void closeTerminal(int fd);

// The size of the terminal behind `fd`, or {0, 0} when it is not a terminal.
TerminalSize terminalSize(int fd);
// The size of standard output's terminal, or {0, 0}.
TerminalSize stdoutTerminalSize();

// Raw mode on a terminal: no echo, no line editing, no signal keys, bytes as
// typed. The saved settings come back on restore() or destruction.
class RawMode {
 public:
  static Result<RawMode> enter(int fd);
  RawMode(RawMode&&) noexcept;
  RawMode& operator=(RawMode&&) noexcept;
  ~RawMode();
  // Puts the saved settings back; safe to call more than once.
  void restore();
  // Enters raw mode again after restore() (resume after a suspension).
  Status reenter();

 private:
  friend class TerminalRescue;
  struct Saved;
  explicit RawMode(std::unique_ptr<Saved> saved);
  std::unique_ptr<Saved> saved_;
};

// A pipe whose only use is to wake a thread waiting in waitReadable().
class WakePipe {
 public:
  static Result<WakePipe> create();
  WakePipe(WakePipe&&) noexcept;
  WakePipe& operator=(WakePipe&&) noexcept;
  ~WakePipe();
  void notify() const;  // async-signal-safe
  void drain() const;
  int readFd() const { return fds_[0]; }

 private:
  WakePipe(int r, int w) : fds_{r, w} {}
  int fds_[2] = {-1, -1};
};

enum class WaitResult { kReadable, kWoken, kTimeout, kError };

// Waits until `fd` has input (or is at its end), `wake` was notified, or
// `timeoutMs` passed (negative: no timeout).
WaitResult waitReadable(int fd, const WakePipe* wake, int timeoutMs);

// Reads what is there (at most `size` bytes); 0 means end of input.
Result<std::size_t> readSome(int fd, char* buffer, std::size_t size);

// Writes all of `data`, retrying short writes and interruptions.
Status writeAll(int fd, std::string_view data);

}  // namespace otx::platform
