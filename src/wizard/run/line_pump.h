#pragma once
// Hands a runner's output to a screen one line per event-loop turn.
//
// wait() is a command that blocks for the next line, keeps it in the pump and
// reports with a PumpMsg; the screen takes what arrived, handles it, and only
// then asks for the next line, so a fast runner is paced by the screen (its
// output queue has no room) and nothing is ever read ahead and lost.
//
// A PumpMsg can miss the screen: messages go to the screen on top, and an
// overlay (the exit warning) may be there. Lines stay in the pump until
// taken, and rearm() starts a fresh chain of waits when the screen is shown
// again; a report of the older chain then still hands over its line but asks
// for no further one, so only one chain lives on.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runner/exec_sarvik.h"
#include "tea/cmd.h"

namespace otx::wizard {

struct PumpMsg {
  std::uint64_t pump = 0;
  std::uint64_t chain = 0;
};

class LinePump {
 public:
  explicit LinePump(runner::SarvikRun run);
  LinePump(const LinePump&) = delete;
  LinePump& operator=(const LinePump&) = delete;

  // Waits for the next line (or the end of the output) and reports it.
  tea::Cmd wait();
  // A fresh chain of waits; reports of older chains ask for no next line.
  tea::Cmd rearm();

  bool owns(const PumpMsg& msg) const { return msg.pump == id_; }
  // True when `msg` belongs to the live chain: its handler asks for the next line.
  bool live(const PumpMsg& msg) const;
  // The lines that arrived and were not taken yet, oldest first.
  std::vector<std::string> take();
  // True once the output has ended and every line was taken.
  bool finished() const;
  // The runner's exit status; call once finished() (it waits for the runner).
  int exitStatus();

 private:
  struct Shared {
    std::mutex receiving;  // one receive at a time keeps the lines in order
    std::mutex mu;
    std::deque<std::string> arrived;
    bool ended = false;
    std::uint64_t chain = 0;
  };

  runner::SarvikRun run_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::uint64_t id_;
  std::optional<int> status_;
};

}  // namespace otx::wizard
