/*
 * Supplies the POSIX socket primitives that connectTcp builds on. resolve turns a host and port
 * into Endpoints, and openSocket creates a non-blocking socket, so finishConnect can wait on the
 * connect with poll against the deadline while checking the shared CancelState. Once connected,
 * the socket is switched back to blocking. shutdownSocket is what the canceller uses to wake
 * waiters, and closeSocket is what the connection uses to release the descriptor.
 */
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/tcp_connection.h"
#include "platform/tcp_socket_system.h"

namespace otx::platform::sockets {
namespace {

using Clock = std::chrono::steady_clock;

// Frees the getaddrinfo list on every return from resolve.
struct AddrInfoFree {
  void operator()(addrinfo* ai) const { freeaddrinfo(ai); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoFree>;

std::string systemText(int err) { return std::system_category().message(err); }

// Maps the connect-related errno values onto the shared errors so callers can test them with
// isError; any other code becomes its system text.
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

// Waits until the socket is connected, refused, cancelled or out of time.
Status waitWritable(int fd, Clock::time_point deadline, CancelState& state) {
  for (;;) {
    // Also catches a cancel() that came before connect(): shutting down a
    // socket that is not connecting yet does not wake anything.
    if (isCancelled(state)) return fail(kCancelled);
    // Rounding up means a remaining 0.4 ms polls for 1 ms instead of timing out early; left <= 0
    // only once the deadline has passed.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return fail(kTimedOut);
    pollfd watched{fd, POLLOUT, 0};
    // poll takes an int timeout, so a longer remaining time is clamped to INT_MAX milliseconds and
    // the loop simply polls again.
    const int ready = ::poll(&watched, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
    // EINTR repeats the loop, which re-checks cancellation and recomputes the time left.
    if (ready < 0 && errno != EINTR) return fail(Error("poll: " + systemText(errno)));
    // A shutdown by cancel() also makes the socket ready, so cancellation is checked again to tell
    // it apart. Errors reported in revents still count as ready and are read from SO_ERROR
    // afterwards.
    if (ready > 0) return isCancelled(state) ? fail(kCancelled) : Status{};
  }
}

}  // namespace

// AF_UNSPEC returns both IPv4 and IPv6 addresses, and AI_NUMERICSERV is set because the service is
// always a port number. EAI_SYSTEM leaves its reason in errno.
Result<std::vector<Endpoint>> resolve(const std::string& host, int port) {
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
  std::vector<Endpoint> out;
  for (const addrinfo* ai = list.get(); ai != nullptr; ai = ai->ai_next) {
    // The address bytes are copied out so the Endpoint remains valid after the list is freed.
    Endpoint endpoint{ai->ai_family, ai->ai_socktype, ai->ai_protocol, std::vector<std::byte>(ai->ai_addrlen)};
    std::memcpy(endpoint.address.data(), ai->ai_addr, ai->ai_addrlen);
    out.push_back(std::move(endpoint));
  }
  return out;
}

Result<std::intptr_t> openSocket(const Endpoint& endpoint) {
  // Non-blocking, so connect returns EINPROGRESS instead of waiting without a deadline. The
  // close-on-exec flag keeps the socket out of any program this process executes.
  const int fd = ::socket(endpoint.family, endpoint.type | SOCK_NONBLOCK | SOCK_CLOEXEC, endpoint.protocol);
  if (fd < 0) return fail(Error("socket: " + systemText(errno)));
  return static_cast<std::intptr_t>(fd);
}

Status finishConnect(std::intptr_t socket, const Endpoint& endpoint, Clock::time_point deadline, CancelState& state) {
  const int fd = static_cast<int>(socket);
  const auto* address = reinterpret_cast<const sockaddr*>(endpoint.address.data());
  // EINPROGRESS is the expected outcome. Any other immediate failure is reported as kCancelled if
  // cancel() has already run.
  if (::connect(fd, address, static_cast<socklen_t>(endpoint.address.size())) != 0 && errno != EINPROGRESS) {
    const int err = errno;
    return isCancelled(state) ? fail(kCancelled) : fail(connectError(err));
  }
  if (Status ready = waitWritable(fd, deadline, state); !ready) return ready;
  int err = 0;
  socklen_t length = sizeof err;
  // SO_ERROR carries the result of the asynchronous connect: 0 means connected.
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

// Shutting down in both directions wakes blocked reads, writes and polls without freeing the
// descriptor number.
void shutdownSocket(std::intptr_t socket) { ::shutdown(static_cast<int>(socket), SHUT_RDWR); }

void closeSocket(std::intptr_t socket) { ::close(static_cast<int>(socket)); }

}  // namespace otx::platform::sockets
