#pragma once
// Whether a TCP port of an address accepts a connection within a time
// limit: a connection (tcp_connection.h) opened and closed at once, nothing
// sent.

#include <chrono>
#include <string>

#include "platform/tcp_connection.h"

namespace otx::platform {

enum class PortState {
  kOpen,         // the connection was accepted
  kRefused,      // the host answered that nothing listens there
  kTimedOut,     // no answer within the time limit (a firewall that drops, a host that is down)
  kUnreachable,  // the network or host cannot be reached from here
  kError,        // anything else (a name that does not resolve, no sockets left, cancelled)
};

struct PortProbe {
  PortState state = PortState::kError;
  std::string detail;  // the system's words for anything but kOpen
};

// What a connect that failed with `error` (connectTcp's) says of the port;
// `timeout` is the time it was allowed.
PortProbe portProbeOf(const Error& error, std::chrono::milliseconds timeout);

// `address` is numeric ("192.0.2.7", "2001:db8::1") or a name; `port` 1 to
// 65535. `canceller` ends a probe in progress from another thread.
PortProbe probePort(const std::string& address, int port, std::chrono::milliseconds timeout,
                    const ConnectionCanceller& canceller = {});

}  // namespace otx::platform
