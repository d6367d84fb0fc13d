#pragma once
// Hands a runner's output to a screen one line per event-loop turn.
//
// wait() starts a read of the next line, which lands in the pump's mailbox
// and is reported with a MailMsg; the screen takes what arrived, handles it,
// and only then asks for the next line, so a fast runner is paced by the
// screen (its output queue has no room) and nothing is ever read ahead and
// lost. One read is under way at a time: wait() starts none while one is.
//
// A report can miss the screen: an overlay (the exit warning) may be on top.
// The line stays in the mailbox, and rearm() pings again when the screen is
// shown; taking it then lets wait() start the next read.

#include <optional>
#include <string>
#include <vector>

#include "runner/exec_sarvik.h"
#include "tea/cmd.h"
#include "wizard/run/mailbox.h"

namespace otx::wizard {

class LinePump {
 public:
  explicit LinePump(runner::SarvikRun run);
  LinePump(const LinePump&) = delete;
  LinePump& operator=(const LinePump&) = delete;

  // Reads the next line (or the end of the output) and reports it; nothing
  // while a read is under way or once the output has ended.
  tea::Cmd wait();
  // Looks again at what arrived while the screen was covered.
  tea::Cmd rearm() const { return mailbox_.ping(); }

  bool owns(const MailMsg& msg) const { return mailbox_.owns(msg); }
  // The lines that arrived and were not taken yet, oldest first.
  std::vector<std::string> take();
  // True once the output has ended and every line was taken.
  bool finished() const { return ended_; }
  // The runner's exit status; call once finished() (it waits for the runner).
  int exitStatus();

 private:
  runner::SarvikRun run_;
  Mailbox mailbox_;
  bool reading_ = false;
  bool ended_ = false;
  std::optional<int> status_;
};

}  // namespace otx::wizard
