#include "platform/tcp_cancel_state.h"
#include "platform/tcp_connection.h"

namespace otx::platform {

// The only user of these connections, the SSH checks, is not part of the
// Windows build yet: nothing is ever opened here.

void ConnectionCanceller::cancel() const {
  const std::lock_guard lock(state_->mutex);
  state_->cancelled = true;
}

void TcpConnection::close() { handle_ = kClosed; }

Result<TcpConnection> connectTcp(const std::string&, int, std::chrono::milliseconds,
                                 const ConnectionCanceller& canceller) {
  if (canceller.cancelled()) return fail(kCancelled);
  return fail(Error("TCP connections are not part of this Windows build yet"));
}

}  // namespace otx::platform
