/*
 * Polls a terminal-size reader and passes each change on as a tea::WindowSizeMsg, either when
 * poll() is called or, with a period, from a thread of its own that the destructor stops and
 * joins. The size read at construction is the baseline.
 */
#include "wizard/size_watcher.h"

#include <spdlog/spdlog.h>

#include <utility>

namespace otx::wizard {

SizeWatcher::SizeWatcher(ReadSize read, Send send)
    : read_(std::move(read)), send_(std::move(send)), last_(read_()) {}

SizeWatcher::SizeWatcher(ReadSize read, Send send, std::chrono::milliseconds period)
    : SizeWatcher(std::move(read), std::move(send)) {
  thread_ = std::thread([this, period] {
    std::unique_lock lock(mu_);
    // The lock is released around poll() so the destructor can set stop_ without waiting on a read
    // or send; the predicate also catches a stop set before the wait began.
    while (!wake_.wait_for(lock, period, [this] { return stop_; })) {
      lock.unlock();
      poll();
      lock.lock();
    }
  });
}

SizeWatcher::~SizeWatcher() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SizeWatcher::poll() {
  const auto now = read_();
  if (!now.known() || now == last_) return;
  // Debug only: the standard output belongs to the full-screen view.
  spdlog::debug("terminal size changed: {} x {} -> {} x {}", last_.width, last_.height, now.width,
                now.height);
  last_ = now;
  send_(tea::WindowSizeMsg{now.width, now.height});
}

}  // namespace otx::wizard
