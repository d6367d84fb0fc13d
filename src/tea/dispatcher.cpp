/*
 * Turns messages and commands into model updates and started work. handle() unpacks batches and
 * sequences, lets the intercept and filter hooks take or change a message, and answers the three
 * control requests; it gives anything else to update(), whose command goes to run(). A sequence's
 * position lives in a shared SequenceState. Each command starts only when finished() or an empty
 * command calls advance(), so the next one waits for the previous one's message.
 */
#include "tea/dispatcher.h"

#include <vector>

namespace otx::tea {

struct SequenceState {
  std::vector<Cmd> cmds;
  std::size_t next = 0;
};

void Dispatcher::handle(Msg msg) {
  if (!msg.has_value()) return;
  if (auto* b = std::any_cast<BatchMsg>(&msg)) {
    for (auto& c : b->cmds) run(std::move(c));
    return;
  }
  if (auto* s = std::any_cast<SequenceMsg>(&msg)) {
    advance(std::make_shared<SequenceState>(SequenceState{std::move(s->cmds), 0}));
    return;
  }
  if (hooks_.intercept && hooks_.intercept(msg)) return;
  if (hooks_.filter) {
    msg = hooks_.filter(std::move(msg));
    if (!msg.has_value()) return;
  }
  auto control = [](const std::function<void()>& hook) {
    if (hook) hook();
  };
  if (std::any_cast<QuitMsg>(&msg)) return control(hooks_.quit);
  if (std::any_cast<ClearScreenMsg>(&msg)) return control(hooks_.clearScreen);
  if (std::any_cast<SuspendMsg>(&msg)) return control(hooks_.suspend);
  Next next = hooks_.update(msg);
  if (next.replacement) hooks_.replace(std::move(next.replacement));
  run(std::move(next.cmd));
}

void Dispatcher::run(Cmd cmd, const SequenceRef& seq) {
  if (!cmd) {
    advance(seq);
    return;
  }
  if (const auto* m = asMessage(cmd)) {
    finished(m->msg, seq);  // no work to start: delivered before anything that comes later
    return;
  }
  hooks_.start(std::move(cmd), seq);
}

void Dispatcher::finished(Msg msg, const SequenceRef& seq) {
  handle(std::move(msg));
  advance(seq);
}

void Dispatcher::advance(const SequenceRef& seq) {
  if (!seq || seq->next >= seq->cmds.size()) return;
  // The index is moved on before run(), which can come straight back here, so no command runs
  // twice.
  Cmd c = seq->cmds[seq->next++];
  run(std::move(c), seq);
}

}  // namespace otx::tea
