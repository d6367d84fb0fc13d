#pragma once
// A terminal taken over by a program: raw mode on its input, the cursor
// hidden, bracketed paste on, and (full-screen) the alternate screen. Every
// live session is listed so that restoreTerminals() can give the terminal
// back from any path out of the process, and carries a rescue
// (platform/tty_rescue.h) for the paths where ordinary code cannot run: a
// signal whose default action ends the process, or a restore that would
// otherwise wait on a write blocked by a terminal that reads nothing.

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "platform/tty.h"
#include "platform/tty_rescue.h"

namespace otx::tea {

class TerminalSession {
 public:
  // Takes over the terminal: `inputFd` goes raw when it is a terminal; the
  // modes are written to `outputFd`.
  static Result<std::unique_ptr<TerminalSession>> open(int inputFd, int outputFd, bool altScreen);
  ~TerminalSession();

  // Writes to the terminal, unless it has been restored.
  void write(std::string_view bytes);
  // Gives the terminal back; safe from any thread, any number of times. When
  // a write is blocked meanwhile, it does not wait for it: the rescue writes
  // the mode-off bytes and puts the settings back at once.
  void restore();
  // Inline: a frame's last line holds the cursor (until frameEnded()), so a
  // restore from a signal first moves below it.
  void frameEnded();
  // Takes the terminal over again after restore() (resume after a stop).
  Status reenter();

 private:
  TerminalSession(int outputFd, bool altScreen, std::optional<platform::RawMode> raw);
  std::mutex mu_;
  int out_;
  bool alt_;
  bool active_ = false;
  std::optional<platform::RawMode> raw_;
  std::unique_ptr<platform::TerminalRescue> rescue_;
  bool frameShown_ = false;
};

// Restores every terminal a running program changed (raw mode off, main
// screen, cursor shown, bracketed paste off). Safe to call from any thread and
// more than once; meant for fatal-error paths that end the process.
void restoreTerminals();

}  // namespace otx::tea
