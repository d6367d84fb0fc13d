#pragma once
// Whether a TCP port of an address accepts a connection within a time
// limit. The connection is closed at once; nothing is sent.

#include <chrono>
#include <string>

namespace otx::platform {

enum class PortState {
  kOpen,         // the connection was accepted
  kRefused,      // the host answered that nothing listens there
  kTimedOut,     // no answer within the time limit (a firewall that drops, a host that is down)
  kUnreachable,  // the network or host cannot be reached from here
  kError,        // anything else (a malformed address, no sockets left)
};

struct PortProbe {
  PortState state = PortState::kError;
  std::string detail;  // the system's words for anything but kOpen
};

// `address` is numeric ("192.0.2.7", "2001:db8::1"); `port` 1 to 65535.
PortProbe probePort(const std::string& address, int port, std::chrono::milliseconds timeout);

}  // namespace otx::platform
