/*
 * Probes a TCP port with a non-blocking socket. The numeric address is parsed into IPv4 or IPv6
 * storage, connect is started, and poll waits for writability until a steady-clock deadline;
 * SO_ERROR then gives the connect's result. fromErrno maps errno values to PortState, and Socket
 * closes the descriptor on every return.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/port_probe.h"

namespace otx::platform {
namespace {

// Refused, timed-out and four unreachable or down codes get their own states, and everything else
// is kError. Every case keeps the system's message as the detail.
PortProbe fromErrno(int err) {
  const std::string detail = std::system_category().message(err);
  switch (err) {
    case ECONNREFUSED: return {PortState::kRefused, detail};
    case ETIMEDOUT: return {PortState::kTimedOut, detail};
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
    case EHOSTDOWN: return {PortState::kUnreachable, detail};
    default: return {PortState::kError, detail};
  }
}

struct Socket {
  int fd = -1;
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

PortProbe probePort(const std::string& address, int port, std::chrono::milliseconds timeout) {
  if (port < 1 || port > 65535) return {PortState::kError, "port " + std::to_string(port) + " is out of range"};
  sockaddr_storage storage{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  // Only numeric text is accepted; names are not resolved here.
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<std::uint16_t>(port));
    length = sizeof(sockaddr_in);
  } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<std::uint16_t>(port));
    length = sizeof(sockaddr_in6);
  } else {
    return {PortState::kError, "not a numeric address"};
  }
  Socket sock{::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
  if (sock.fd < 0) return fromErrno(errno);
  // A non-blocking connect may complete at once, such as on loopback. Otherwise EINPROGRESS means
  // the attempt is still under way.
  if (::connect(sock.fd, reinterpret_cast<sockaddr*>(&storage), length) == 0) return {PortState::kOpen, {}};
  if (errno != EINPROGRESS) return fromErrno(errno);

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  pollfd pfd{sock.fd, POLLOUT, 0};
  for (;;) {
    // The remaining time is recomputed on each pass, so EINTR restarts and empty wakeups never
    // stretch the wait past the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {PortState::kTimedOut, "no answer within " + std::to_string(timeout.count()) + " ms"};
    const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return fromErrno(errno);
    if (ready == 0) continue;  // the deadline is checked above
    int err = 0;
    socklen_t errLength = sizeof err;
    // Writability only says the attempt ended; SO_ERROR says how. For example, ECONNREFUSED
    // becomes kRefused.
    if (::getsockopt(sock.fd, SOL_SOCKET, SO_ERROR, &err, &errLength) != 0) return fromErrno(errno);
    if (err == 0) return {PortState::kOpen, {}};
    return fromErrno(err);
  }
}

}  // namespace otx::platform
