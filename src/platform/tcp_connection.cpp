#include "platform/tcp_connection.h"

#include <utility>

#include "platform/tcp_cancel_state.h"

namespace otx::platform {

const Error kConnectionRefused("connection refused");
const Error kTimedOut("timed out");
const Error kUnreachable("no route to the host");
const Error kCancelled("cancelled");

ConnectionCanceller::ConnectionCanceller() : state_(std::make_shared<CancelState>()) {}

bool ConnectionCanceller::cancelled() const {
  const std::lock_guard lock(state_->mutex);
  return state_->cancelled;
}

TcpConnection::TcpConnection(TcpConnection&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)), state_(std::move(other.state_)) {}

TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, kClosed);
    state_ = std::move(other.state_);
  }
  return *this;
}

TcpConnection::~TcpConnection() { close(); }

}  // namespace otx::platform
