#pragma once
// Giving a terminal back from anywhere, signal handlers included. A program
// that changed a terminal's modes arms a rescue with the bytes that switch
// them off; rescue() then writes those bytes and puts the settings from before
// raw mode back using async-signal-safe calls only, and never waits long on an
// output that nobody reads (a stalled remote link): it is the way out when the
// ordinary restore cannot run (a crash, a signal that ends the process) or
// would wait on a writer that is itself blocked.

#include <string_view>

namespace otx::platform {

class RawMode;

class TerminalRescue {
 public:
  // `outFd` receives the bytes; `raw` (may be null) is the raw mode whose saved
  // settings come back. With every slot taken (8 live rescues), it does nothing.
  TerminalRescue(int outFd, const RawMode* raw);
  ~TerminalRescue();
  TerminalRescue(const TerminalRescue&) = delete;
  TerminalRescue& operator=(const TerminalRescue&) = delete;

  // What rescue() writes: `bytes` (at most 120 are kept), preceded by a line
  // end while `finishLine` is on (an inline frame's last line is the cursor's).
  void arm(std::string_view bytes);
  void setFinishLine(bool on);
  void disarm();
  // Async-signal-safe; does its work once per arm().
  void rescue();

 private:
  int slot_ = -1;
};

// Rescues every armed terminal. Async-signal-safe.
void rescueTerminals();

}  // namespace otx::platform
