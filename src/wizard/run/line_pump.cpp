/*
 * Implements LinePump over a Mailbox: wait() queues one blocking receive from the runner's output,
 * take() drains the box and clears the reading flag, and a read that brings no line marks the end.
 */
#include "wizard/run/line_pump.h"

namespace otx::wizard {
namespace {

// What one read brought: a line, or nothing once the output has ended.
struct ReadMsg {
  std::optional<std::string> line;
};

}  // namespace

LinePump::LinePump(runner::SarvikRun run) : run_(std::move(run)) {}

tea::Cmd LinePump::wait() {
  if (reading_ || ended_) return {};
  reading_ = true;
  // The read holds its own copy of the output handle rather than `this`.
  return mailbox_.deliver([output = run_.output]() -> tea::Msg { return ReadMsg{output->receive()}; });
}

std::vector<std::string> LinePump::take() {
  std::vector<std::string> lines;
  while (auto item = mailbox_.take()) {
    auto* read = std::any_cast<ReadMsg>(&*item);
    // Items other than a ReadMsg are skipped and do not clear `reading_`.
    if (read == nullptr) continue;
    reading_ = false;
    if (read->line) {
      lines.push_back(std::move(*read->line));
    } else {
      ended_ = true;
    }
  }
  return lines;
}

int LinePump::exitStatus() {
  // A receive that brings nothing gives -1; the result is cached, so later calls do not wait on
  // the runner again.
  if (!status_) status_ = run_.status->receive().value_or(-1);
  return *status_;
}

}  // namespace otx::wizard
