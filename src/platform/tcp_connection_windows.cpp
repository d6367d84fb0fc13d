/*
 * Supplies the Winsock side of the sockets interface. resolve starts Winsock and lists the
 * addresses for a host and port; openSocket then makes a non-blocking socket for one of them.
 * finishConnect starts the connect and waits with select in slices of at most kCancelSliceMs,
 * checking the shared CancelState before and after each slice. A connected socket goes back to
 * blocking mode. Failures are mapped to the shared error identities by connectError.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "platform/tcp_connection.h"
#include "platform/tcp_socket_system.h"
#include "platform/winsock_windows.h"

namespace otx::platform::sockets {
namespace {

using Clock = std::chrono::steady_clock;
// How often a wait looks at its canceller: shutting a socket down does not
// wake a select() on it everywhere.
constexpr long kCancelSliceMs = 100;

// Deleter that lets the getaddrinfo list be freed on every return path through unique_ptr.
struct AddrInfoFree {
  void operator()(ADDRINFOA* ai) const { freeaddrinfo(ai); }
};
using AddrInfoList = std::unique_ptr<ADDRINFOA, AddrInfoFree>;

// Turns connect-time Winsock codes into shared identities that callers test with isError. Any
// other code keeps its number in the message, e.g. code 12345 gives "winsock error 12345".
Error connectError(int err) {
  switch (err) {
    case WSAECONNREFUSED: return kConnectionRefused;
    case WSAETIMEDOUT: return kTimedOut;
    case WSAEHOSTUNREACH:
    case WSAENETUNREACH: return kUnreachable;
    default: return Error("winsock error " + std::to_string(err));
  }
}

// The flag is read under the CancelState mutex because another thread sets it.
bool isCancelled(CancelState& state) {
  const std::lock_guard lock(state.mutex);
  return state.cancelled;
}

}  // namespace

Result<std::vector<Endpoint>> resolve(const std::string& host, int port) {
  // Winsock must be started before getaddrinfo or socket can succeed; a start failure is passed on
  // unchanged.
  if (auto started = startWinsock(); !started) return fail(started.error());
  ADDRINFOA hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  // The service is the port in decimal, e.g. 22 becomes "22", so no service-name lookup happens.
  hints.ai_flags = AI_NUMERICSERV;
  ADDRINFOA* found = nullptr;
  const std::string service = std::to_string(port);
  if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    return fail(Error("the name " + host + " does not resolve: " + gai_strerrorA(rc)));
  }
  const AddrInfoList list(found);
  std::vector<Endpoint> out;
  // Each address is kept in resolver order. Its bytes are copied because the list is freed when
  // resolve returns.
  for (const ADDRINFOA* ai = list.get(); ai != nullptr; ai = ai->ai_next) {
    Endpoint endpoint{ai->ai_family, ai->ai_socktype, ai->ai_protocol, std::vector<std::byte>(ai->ai_addrlen)};
    std::memcpy(endpoint.address.data(), ai->ai_addr, ai->ai_addrlen);
    out.push_back(std::move(endpoint));
  }
  return out;
}

Result<std::intptr_t> openSocket(const Endpoint& endpoint) {
  const SOCKET s = ::socket(endpoint.family, endpoint.type, endpoint.protocol);
  if (s == INVALID_SOCKET) return fail(Error("socket: winsock error " + std::to_string(::WSAGetLastError())));
  // Non-blocking, so connect returns at once and the wait can be cut into slices.
  u_long nonBlocking = 1;
  ::ioctlsocket(s, FIONBIO, &nonBlocking);
  return static_cast<std::intptr_t>(s);
}

// An immediate connect error is reported as it is. Would-block leads into the wait loop, which
// ends on cancellation, the deadline, a select error, or the socket becoming writable or failed.
Status finishConnect(std::intptr_t socket, const Endpoint& endpoint, Clock::time_point deadline, CancelState& state) {
  const SOCKET s = static_cast<SOCKET>(socket);
  const auto* address = reinterpret_cast<const sockaddr*>(endpoint.address.data());
  if (::connect(s, address, static_cast<int>(endpoint.address.size())) != 0) {
    const int err = ::WSAGetLastError();
    // A failure seen after cancellation is reported as kCancelled, not as the Winsock code.
    if (err != WSAEWOULDBLOCK) return isCancelled(state) ? fail(kCancelled) : fail(connectError(err));
  }
  for (;;) {
    if (isCancelled(state)) return fail(kCancelled);
    // Rounding up keeps a remainder such as 0.4 ms as 1 ms, so the last slice still waits instead
    // of timing out early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return fail(kTimedOut);
    // With 250 ms left the slices are 100, 100 and 50 ms, with a cancel check between each.
    const long slice = static_cast<long>(std::min<long long>(left, kCancelSliceMs));
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s, &writable);
    FD_SET(s, &failed);
    // A 100 ms slice becomes {0, 100000}: whole seconds, then the rest in microseconds.
    timeval limit{slice / 1000, (slice % 1000) * 1000};
    // Winsock ignores the first argument. Writable means connected; the exception set means the
    // connect failed.
    const int ready = ::select(0, nullptr, &writable, &failed, &limit);
    if (ready == SOCKET_ERROR) return fail(Error("select: winsock error " + std::to_string(::WSAGetLastError())));
    // A slice ran out with no event: loop to re-check the canceller and the deadline.
    if (ready == 0) continue;
    // A cancel that came during the wait wins over whatever select reported.
    if (isCancelled(state)) return fail(kCancelled);
    int err = 0;
    int length = sizeof err;
    ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &length);
    // A socket in the exception set whose SO_ERROR reads 0 is still treated as refused.
    if (FD_ISSET(s, &failed) || err != 0) return fail(connectError(err != 0 ? err : WSAECONNREFUSED));
    // The library the socket is handed to expects reads and writes that block.
    u_long blocking = 0;
    ::ioctlsocket(s, FIONBIO, &blocking);
    return {};
  }
}

void shutdownSocket(std::intptr_t socket) { ::shutdown(static_cast<SOCKET>(socket), SD_BOTH); }

void closeSocket(std::intptr_t socket) { ::closesocket(static_cast<SOCKET>(socket)); }

}  // namespace otx::platform::sockets
