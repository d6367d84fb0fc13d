#pragma once
// A terminal taken over by a program: raw mode on its input, the cursor
// hidden, bracketed paste on, and (full-screen) the alternate screen. Every
// live session is listed so that restoreTerminals() can give the terminal
// back from any path out of the process.

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "platform/tty.h"

namespace otx::tea {

class TerminalSession {
 public:
  // Takes over the terminal: `inputFd` goes raw when it is a terminal; the
  // modes are written to `outputFd`.
  static Result<std::unique_ptr<TerminalSession>> open(int inputFd, int outputFd, bool altScreen);
  ~TerminalSession();

  // Writes to the terminal, unless it has been restored.
  void write(std::string_view bytes);
  // Gives the terminal back; safe from any thread, any number of times.
  void restore();
  // Takes the terminal over again after restore() (resume after a stop).
  Status reenter();

 private:
  TerminalSession(int outputFd, bool altScreen, std::optional<platform::RawMode> raw);
  std::mutex mu_;
  int out_;
  bool alt_;
  bool active_ = false;
  std::optional<platform::RawMode> raw_;
};

}  // namespace otx::tea
