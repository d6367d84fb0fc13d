#pragma once
// The state a ConnectionCanceller shares with the connection it may end
// (tcp_connection.h). The mutex orders cancel() against a connection being
// registered and closed, so cancel() never shuts down a socket number that
// has already been closed and handed to someone else.

#include <cstdint>
#include <mutex>

namespace otx::platform {

struct CancelState {
  static constexpr std::intptr_t kNone = -1;

  std::mutex mutex;
  bool cancelled = false;
  // The connection being opened or open under this canceller, or kNone.
  std::intptr_t handle = kNone;
};

}  // namespace otx::platform
