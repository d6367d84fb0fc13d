/*
 * Maps connectTcp's outcome to a PortState. An accepted connection is kOpen and nothing is sent on
 * it; portProbeOf sorts failures by error kind.
 */
#include "platform/port_probe.h"

#include "platform/tcp_connection.h"

namespace otx::platform {

PortProbe portProbeOf(const Error& error, std::chrono::milliseconds timeout) {
  if (isError(error, kConnectionRefused)) return {PortState::kRefused, error.message()};
  // A timeout's detail is rebuilt from the limit: 1500 ms gives "no answer within 1500 ms".
  if (isError(error, kTimedOut)) return {PortState::kTimedOut, "no answer within " + std::to_string(timeout.count()) + " ms"};
  if (isError(error, kUnreachable)) return {PortState::kUnreachable, error.message()};
  return {PortState::kError, error.message()};
}

PortProbe probePort(const std::string& address, int port, std::chrono::milliseconds timeout,
                    const ConnectionCanceller& canceller) {
  // Ports outside 1 to 65535 are refused before any connect is tried.
  if (port < 1 || port > 65535) return {PortState::kError, "port " + std::to_string(port) + " is out of range"};
  auto connection = connectTcp(address, port, timeout, canceller);
  if (connection) return {PortState::kOpen, {}};
  return portProbeOf(connection.error(), timeout);
}

}  // namespace otx::platform
