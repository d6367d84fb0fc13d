#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/loopback_ports.h"

namespace otx::testing {

namespace {

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port 0 lets bind pick any free port.
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

[[noreturn]] void failSetUp(const std::string& what) {
  // The message reads errno here, so nothing may change errno between the failing call and this
  // one.
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

int boundPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) failSetUp("getsockname");
  return ntohs(address.sin_port);
}

// A TCP socket of 127.0.0.1 listening with `backlog` on a port of its own.
int listenOnLoopback(int backlog) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) failSetUp("socket");
  const sockaddr_in address = loopback(0);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, backlog) != 0) {
    // close may overwrite errno, so the bind or listen error is saved and put back for the
    // message.
    const int err = errno;
    close(fd);
    errno = err;
    failSetUp("listen on 127.0.0.1");
  }
  return fd;
}

}  // namespace

int unusedLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) failSetUp("socket");
  const sockaddr_in address = loopback(0);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    failSetUp("bind 127.0.0.1");
  }
  const int port = boundPort(fd);
  // Closing frees the port again, so it is only known to have been free at this moment.
  close(fd);
  return port;
}

bool loopbackPortAccepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A socket that cannot be made counts as not accepting.
  if (fd < 0) return false;
  const sockaddr_in address = loopback(port);
  // The connect blocks until the handshake either completes or fails.
  const bool accepted = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return accepted;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // The loop polls every 5 ms. The condition is checked at least once, even with zero patience.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

LoopbackListener::LoopbackListener(Mode mode) {
  // A backlog of 0 queues one connection; Linux drops the SYN of any further
  // connect while the queue is full, and the connecting side keeps waiting.
  listener_ = listenOnLoopback(mode == Mode::kUnanswered ? 0 : 16);
  port_ = boundPort(listener_);
  if (mode == Mode::kSilent) return;
  holder_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = loopback(port_);
  // Both failures are reported with the errno of the step that failed.
  if (holder_ < 0 || connect(holder_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    failSetUp("fill the queue of 127.0.0.1:" + std::to_string(port_));
  }
  // The connecting side finishes before the listener has queued it.
  if (!waitUntil([this] { return queuedConnections() >= 1; }, std::chrono::seconds(10))) {
    throw std::runtime_error("the queue of 127.0.0.1:" + std::to_string(port_) + " did not fill");
  }
}

LoopbackListener::~LoopbackListener() {
  // Only kUnanswered opens holder_.
  if (holder_ >= 0) close(holder_);
  close(listener_);
}

int LoopbackListener::queuedConnections() const {
  // For a listening socket Linux reports the queue length in tcpi_unacked.
  tcp_info info{};
  socklen_t length = sizeof info;
  // Returns -1 when TCP_INFO cannot be read, and the constructor's wait then keeps polling until
  // its patience ends.
  if (getsockopt(listener_, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return -1;
  return static_cast<int>(info.tcpi_unacked);
}

int LoopbackListener::pendingConnects() const {
  // /proc/net/tcp: "sl local_address rem_address st ...", addresses as
  // HEXIP:HEXPORT; state 02 is SYN_SENT.
  std::ifstream table("/proc/net/tcp");
  std::string line;
  // Skips the header row.
  std::getline(table, line);
  int pending = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    const auto colon = remote.find(':');
    // Rows with no port in the remote address, or not in state 02, are skipped. A remote field
    // ending ":1F90" with state 02 counts for port 8080.
    if (colon == std::string::npos || state != "02") continue;
    // Only the remote port is compared, so a connect to the same port on any address counts.
    if (std::stoi(remote.substr(colon + 1), nullptr, 16) == port_) ++pending;
  }
  return pending;
}

}  // namespace otx::testing
