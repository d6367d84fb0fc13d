/*
 * Keeps one mutex-guarded flag and the connection cancellers handed out so far. cancel flips the
 * flag once and ends every listed connection, while connection() either registers a new canceller
 * or, when the run has already ended, cancels it before returning it.
 */
#include "preflight/run_canceller.h"

#include <mutex>
#include <vector>

namespace otx::preflight {

struct RunCanceller::State {
  std::mutex mu;
  bool cancelled = false;
  std::vector<platform::ConnectionCanceller> connections;
};

RunCanceller::RunCanceller() : state_(std::make_shared<State>()) {}

void RunCanceller::cancel() const {
  std::vector<platform::ConnectionCanceller> connections;
  {
    std::lock_guard lock(state_->mu);
    if (state_->cancelled) return;
    state_->cancelled = true;
    // The list is moved out under the lock and cancelled after the lock is released, so no
    // connection's cancel runs while mu is held.
    connections.swap(state_->connections);
  }
  for (const auto& connection : connections) connection.cancel();
}

bool RunCanceller::cancelled() const {
  std::lock_guard lock(state_->mu);
  return state_->cancelled;
}

platform::ConnectionCanceller RunCanceller::connection() const {
  platform::ConnectionCanceller connection;
  std::unique_lock lock(state_->mu);
  if (!state_->cancelled) {
    state_->connections.push_back(connection);
    return connection;
  }
  lock.unlock();
  connection.cancel();
  return connection;
}

}  // namespace otx::preflight
