#include "platform/tcp_connection.h"

#include <utility>

#include "platform/tcp_cancel_state.h"
#include "platform/tcp_socket_system.h"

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

void ConnectionCanceller::cancel() const {
  const std::lock_guard lock(state_->mutex);
  state_->cancelled = true;
  // Ends a connect in progress and every wait on an open connection; the
  // socket stays open until its owner closes it.
  if (state_->handle != CancelState::kNone) sockets::shutdownSocket(state_->handle);
}

void TcpConnection::close() {
  if (handle_ == kClosed) return;
  if (state_) {
    // Under the lock, so a cancel() never reaches a number reused after close.
    const std::lock_guard lock(state_->mutex);
    if (state_->handle == handle_) state_->handle = CancelState::kNone;
    sockets::closeSocket(handle_);
  } else {
    sockets::closeSocket(handle_);
  }
  handle_ = kClosed;
}

namespace {

bool isCancelled(CancelState& state) {
  const std::lock_guard lock(state.mutex);
  return state.cancelled;
}

// A new socket for `endpoint`, registered with the canceller before anything
// can wait on it.
Result<std::intptr_t> openRegistered(const sockets::Endpoint& endpoint, CancelState& state) {
  auto socket = sockets::openSocket(endpoint);
  if (!socket) return socket;
  const std::lock_guard lock(state.mutex);
  if (state.cancelled) {
    sockets::closeSocket(*socket);
    return fail(kCancelled);
  }
  state.handle = *socket;
  return socket;
}

}  // namespace

Result<TcpConnection> connectTcp(const std::string& host, int port, std::chrono::milliseconds timeout,
                                 const ConnectionCanceller& canceller) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  CancelState& state = *canceller.state_;
  if (isCancelled(state)) return fail(kCancelled);
  auto endpoints = sockets::resolve(host, port);
  if (!endpoints) return fail(endpoints.error());

  Error last = kUnreachable;
  for (const auto& endpoint : *endpoints) {
    auto socket = openRegistered(endpoint, state);
    if (!socket) {
      if (isError(socket.error(), kCancelled)) return fail(socket.error());
      last = socket.error();
      continue;
    }
    TcpConnection connection(*socket, canceller.state_);
    Status connected = sockets::finishConnect(*socket, endpoint, deadline, state);
    if (connected) return connection;
    last = connected.error();
    // Out of time or given up on: the other addresses would fare no better.
    if (isError(last, kCancelled) || isError(last, kTimedOut)) break;
  }
  return fail(last);
}

}  // namespace otx::platform
