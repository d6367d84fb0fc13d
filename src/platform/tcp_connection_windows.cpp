#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "platform/tcp_cancel_state.h"
#include "platform/tcp_connection.h"
#include "platform/winsock_windows.h"

namespace otx::platform {
namespace {

using Clock = std::chrono::steady_clock;
// How often a wait looks at its canceller: closing or shutting down a socket
// does not wake a select() on it everywhere.
constexpr long kCancelSliceMs = 100;

struct AddrInfoFree {
  void operator()(ADDRINFOA* ai) const { freeaddrinfo(ai); }
};
using AddrInfoList = std::unique_ptr<ADDRINFOA, AddrInfoFree>;

Error connectError(int err) {
  switch (err) {
    case WSAECONNREFUSED: return kConnectionRefused;
    case WSAETIMEDOUT: return kTimedOut;
    case WSAEHOSTUNREACH:
    case WSAENETUNREACH: return kUnreachable;
    default: return Error("winsock error " + std::to_string(err));
  }
}

bool isCancelled(CancelState& state) {
  const std::lock_guard lock(state.mutex);
  return state.cancelled;
}

Result<SOCKET> openRegistered(const ADDRINFOA& ai, CancelState& state) {
  const SOCKET s = ::socket(ai.ai_family, ai.ai_socktype, ai.ai_protocol);
  if (s == INVALID_SOCKET) return fail(Error("socket: winsock error " + std::to_string(::WSAGetLastError())));
  u_long nonBlocking = 1;
  ::ioctlsocket(s, FIONBIO, &nonBlocking);
  const std::lock_guard lock(state.mutex);
  if (state.cancelled) {
    ::closesocket(s);
    return fail(kCancelled);
  }
  state.handle = static_cast<std::intptr_t>(s);
  return s;
}

Status finishConnect(SOCKET s, const ADDRINFOA& ai, Clock::time_point deadline, CancelState& state) {
  if (::connect(s, ai.ai_addr, static_cast<int>(ai.ai_addrlen)) != 0) {
    const int err = ::WSAGetLastError();
    if (err != WSAEWOULDBLOCK) return isCancelled(state) ? fail(kCancelled) : fail(connectError(err));
  }
  for (;;) {
    if (isCancelled(state)) return fail(kCancelled);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return fail(kTimedOut);
    const long slice = static_cast<long>(std::min<long long>(left, kCancelSliceMs));
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s, &writable);
    FD_SET(s, &failed);
    timeval limit{slice / 1000, (slice % 1000) * 1000};
    const int ready = ::select(0, nullptr, &writable, &failed, &limit);
    if (ready == SOCKET_ERROR) return fail(Error("select: winsock error " + std::to_string(::WSAGetLastError())));
    if (ready == 0) continue;
    if (isCancelled(state)) return fail(kCancelled);
    int err = 0;
    int length = sizeof err;
    ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &length);
    if (FD_ISSET(s, &failed) || err != 0) return fail(connectError(err != 0 ? err : WSAECONNREFUSED));
    // The library the socket is handed to expects reads and writes that block.
    u_long blocking = 0;
    ::ioctlsocket(s, FIONBIO, &blocking);
    return {};
  }
}

}  // namespace

void ConnectionCanceller::cancel() const {
  const std::lock_guard lock(state_->mutex);
  state_->cancelled = true;
  if (state_->handle != CancelState::kNone) ::shutdown(static_cast<SOCKET>(state_->handle), SD_BOTH);
}

void TcpConnection::close() {
  if (handle_ == kClosed) return;
  if (state_) {
    const std::lock_guard lock(state_->mutex);
    if (state_->handle == handle_) state_->handle = CancelState::kNone;
    ::closesocket(static_cast<SOCKET>(handle_));
  } else {
    ::closesocket(static_cast<SOCKET>(handle_));
  }
  handle_ = kClosed;
}

Result<TcpConnection> connectTcp(const std::string& host, int port, std::chrono::milliseconds timeout,
                                 const ConnectionCanceller& canceller) {
  const auto deadline = Clock::now() + timeout;
  CancelState& state = *canceller.state_;
  if (isCancelled(state)) return fail(kCancelled);
  if (auto started = startWinsock(); !started) return fail(started.error());

  ADDRINFOA hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = AI_NUMERICSERV;
  ADDRINFOA* found = nullptr;
  const std::string service = std::to_string(port);
  if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    return fail(Error("the name " + host + " does not resolve: " + gai_strerrorA(rc)));
  }
  const AddrInfoList list(found);

  Error last = kUnreachable;
  for (const ADDRINFOA* ai = list.get(); ai != nullptr; ai = ai->ai_next) {
    auto s = openRegistered(*ai, state);
    if (!s) {
      if (isError(s.error(), kCancelled)) return fail(s.error());
      last = s.error();
      continue;
    }
    TcpConnection connection(static_cast<std::intptr_t>(*s), canceller.state_);
    Status connected = finishConnect(*s, *ai, deadline, state);
    if (connected) return connection;
    last = connected.error();
    if (isError(last, kCancelled) || isError(last, kTimedOut)) break;
  }
  return fail(last);
}

}  // namespace otx::platform
