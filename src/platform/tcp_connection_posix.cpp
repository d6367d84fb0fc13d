#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <system_error>

#include "platform/tcp_cancel_state.h"
#include "platform/tcp_connection.h"

namespace otx::platform {

namespace {

using Clock = std::chrono::steady_clock;

struct AddrInfoFree {
  void operator()(addrinfo* ai) const { freeaddrinfo(ai); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoFree>;

std::string systemText(int err) { return std::system_category().message(err); }

Error connectError(int err) {
  switch (err) {
    case ECONNREFUSED: return kConnectionRefused;
    case ETIMEDOUT: return kTimedOut;
    case EHOSTUNREACH:
    case ENETUNREACH: return kUnreachable;
    default: return Error(systemText(err));
  }
}

bool isCancelled(CancelState& state) {
  const std::lock_guard lock(state.mutex);
  return state.cancelled;
}

// A new non-blocking socket for `ai`, registered with the canceller before
// anything can wait on it.
Result<int> openRegistered(const addrinfo& ai, CancelState& state) {
  const int fd = ::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol);
  if (fd < 0) return fail(Error("socket: " + systemText(errno)));
  const std::lock_guard lock(state.mutex);
  if (state.cancelled) {
    ::close(fd);
    return fail(kCancelled);
  }
  state.handle = fd;
  return fd;
}

// Waits until the socket is connected, refused, cancelled or out of time.
Status waitWritable(int fd, Clock::time_point deadline, CancelState& state) {
  for (;;) {
    // Also catches a cancel() that came before connect(): shutting down a
    // socket that is not connecting yet does not wake anything.
    if (isCancelled(state)) return fail(kCancelled);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return fail(kTimedOut);
    pollfd watched{fd, POLLOUT, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
    if (ready < 0 && errno != EINTR) return fail(Error("poll: " + systemText(errno)));
    if (ready > 0) return isCancelled(state) ? fail(kCancelled) : Status{};
  }
}

Status finishConnect(int fd, const addrinfo& ai, Clock::time_point deadline, CancelState& state) {
  if (::connect(fd, ai.ai_addr, ai.ai_addrlen) != 0 && errno != EINPROGRESS) {
    const int err = errno;
    return isCancelled(state) ? fail(kCancelled) : fail(connectError(err));
  }
  if (Status ready = waitWritable(fd, deadline, state); !ready) return ready;
  int err = 0;
  socklen_t length = sizeof err;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &length) != 0) err = errno;
  if (err != 0) return fail(connectError(err));
  // The library the socket is handed to waits with poll() itself and expects
  // reads and writes that block.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return fail(Error("fcntl: " + systemText(errno)));
  }
  return {};
}

}  // namespace

void ConnectionCanceller::cancel() const {
  const std::lock_guard lock(state_->mutex);
  state_->cancelled = true;
  // Ends a connect in progress and every wait on an open connection; the
  // descriptor stays open until its owner closes it.
  if (state_->handle != CancelState::kNone) ::shutdown(static_cast<int>(state_->handle), SHUT_RDWR);
}

void TcpConnection::close() {
  if (handle_ == kClosed) return;
  if (state_) {
    // Under the lock, so a cancel() never reaches a number reused after close.
    const std::lock_guard lock(state_->mutex);
    if (state_->handle == handle_) state_->handle = CancelState::kNone;
    ::close(static_cast<int>(handle_));
  } else {
    ::close(static_cast<int>(handle_));
  }
  handle_ = kClosed;
}

Result<TcpConnection> connectTcp(const std::string& host, int port, std::chrono::milliseconds timeout,
                                 const ConnectionCanceller& canceller) {
  const auto deadline = Clock::now() + timeout;
  CancelState& state = *canceller.state_;
  if (isCancelled(state)) return fail(kCancelled);

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    const std::string reason = rc == EAI_SYSTEM ? systemText(errno) : gai_strerror(rc);
    return fail(Error("the name " + host + " does not resolve: " + reason));
  }
  const AddrInfoList list(found);

  Error last = kUnreachable;
  for (const addrinfo* ai = list.get(); ai != nullptr; ai = ai->ai_next) {
    auto fd = openRegistered(*ai, state);
    if (!fd) {
      if (isError(fd.error(), kCancelled)) return fail(fd.error());
      last = fd.error();
      continue;
    }
    TcpConnection connection(*fd, canceller.state_);
    Status connected = finishConnect(*fd, *ai, deadline, state);
    if (connected) return connection;
    last = connected.error();
    // Out of time or given up on: the other addresses would fare no better.
    if (isError(last, kCancelled) || isError(last, kTimedOut)) break;
  }
  return fail(last);
}

}  // namespace otx::platform
