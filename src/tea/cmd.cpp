/*
 * Builds commands the runtime recognises by their stored type: message-only commands wrap their
 * message in MessageCmd and ticks are TickCmd values, which asMessage and asTick find again
 * through std::function::target. batch and sequence drop empty commands first and wrap only when
 * two or more remain.
 */
#include "tea/cmd.h"

#include <thread>
#include <utility>

namespace otx::tea {

namespace {

std::vector<Cmd> dropEmpty(std::vector<Cmd> cmds) {
  std::vector<Cmd> kept;
  kept.reserve(cmds.size());
  for (auto& c : cmds) {
    if (c) kept.push_back(std::move(c));
  }
  return kept;
}

}  // namespace

Cmd batch(std::vector<Cmd> cmds) {
  auto kept = dropEmpty(std::move(cmds));
  if (kept.empty()) return {};
  // A single command comes back unwrapped, so batch({c}) is c itself and keeps its MessageCmd or
  // TickCmd type.
  if (kept.size() == 1) return std::move(kept.front());
  return MessageCmd{BatchMsg{std::move(kept)}};
}

Cmd sequence(std::vector<Cmd> cmds) {
  auto kept = dropEmpty(std::move(cmds));
  if (kept.empty()) return {};
  if (kept.size() == 1) return std::move(kept.front());
  return MessageCmd{SequenceMsg{std::move(kept)}};
}

Msg TickCmd::operator()() const {
  std::this_thread::sleep_for(delay);
  // An empty fn delivers an empty Msg after the sleep.
  return fn ? fn(std::chrono::steady_clock::now()) : Msg{};
}

Cmd tick(std::chrono::steady_clock::duration delay,
         std::function<Msg(std::chrono::steady_clock::time_point)> fn) {
  return TickCmd{delay, std::move(fn)};
}

// target finds the command only when the stored type is exactly TickCmd; a lambda that calls a
// tick is work, not a tick.
const TickCmd* asTick(const Cmd& cmd) { return cmd.target<TickCmd>(); }

const MessageCmd* asMessage(const Cmd& cmd) { return cmd.target<MessageCmd>(); }

Cmd quit() { return MessageCmd{QuitMsg{}}; }

Cmd clearScreen() { return MessageCmd{ClearScreenMsg{}}; }

Cmd suspend() { return MessageCmd{SuspendMsg{}}; }

Cmd send(Msg msg) { return MessageCmd{std::move(msg)}; }

}  // namespace otx::tea
