/*
 * Implements Mailbox: a shared, mutex-guarded queue plus a process-wide id. deliver and
 * deliverAfter build commands that push their item into the queue and report a MailMsg carrying
 * the id. take pops the oldest item on the event loop's side.
 */
#include "wizard/run/mailbox.h"

#include <atomic>

namespace otx::wizard {
namespace {

std::uint64_t nextBoxId() {
  static std::atomic<std::uint64_t> counter{0};
  // The counter starts at 0 and is pre-incremented, so ids begin at 1 and a default MailMsg (box
  // 0) never matches a box.
  return ++counter;
}

}  // namespace

Mailbox::Mailbox() : shared_(std::make_shared<Shared>()), id_(nextBoxId()) {}

tea::Cmd Mailbox::deliver(std::function<tea::Msg()> work) const {
  // Captures the shared state by value, so the queue outlives this Mailbox; `work` runs before the
  // lock is taken, so a blocking read never holds the mutex.
  return [shared = shared_, id = id_, work = std::move(work)]() -> tea::Msg {
    tea::Msg item = work();
    std::lock_guard lock(shared->mu);
    shared->items.push_back(std::move(item));
    return MailMsg{id};
  };
}

tea::Cmd Mailbox::deliverAfter(std::chrono::milliseconds pause, tea::Msg item) const {
  return tea::tick(pause, [shared = shared_, id = id_, item = std::move(item)](auto) -> tea::Msg {
    std::lock_guard lock(shared->mu);
    // The captured item is const in this non-mutable lambda, so it is copied into the queue.
    shared->items.push_back(item);
    return MailMsg{id};
  });
}

tea::Cmd Mailbox::ping() const { return tea::send(MailMsg{id_}); }

std::optional<tea::Msg> Mailbox::take() const {
  std::lock_guard lock(shared_->mu);
  if (shared_->items.empty()) return std::nullopt;
  tea::Msg item = std::move(shared_->items.front());
  shared_->items.pop_front();
  return item;
}

}  // namespace otx::wizard
