#pragma once
// What each system's half of TCP connections supplies
// (tcp_connection_posix.cpp, tcp_connection_windows.cpp): sockets as the
// system makes them. What is made of them (trying each address, the
// canceller, closing) is the same everywhere (tcp_connection.cpp).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "platform/tcp_cancel_state.h"

namespace otx::platform::sockets {

// One address a name resolved to, as the system's socket calls take it.
struct Endpoint {
  int family = 0;
  int type = 0;
  int protocol = 0;
  std::vector<std::byte> address;  // the socket address's bytes
};

// The endpoints `host` resolves to for `port`, in the resolver's order. An
// error says the name does not resolve, and why.
Result<std::vector<Endpoint>> resolve(const std::string& host, int port);
// A new socket for `endpoint`, not blocking.
Result<std::intptr_t> openSocket(const Endpoint& endpoint);
// Connects `socket` and waits until it is connected, refused, cancelled
// (`state`) or out of time; a connected socket is left blocking. Failures
// wrap kConnectionRefused, kTimedOut, kUnreachable or kCancelled.
Status finishConnect(std::intptr_t socket, const Endpoint& endpoint, std::chrono::steady_clock::time_point deadline,
                     CancelState& state);
// Ends every wait on `socket`, in both directions; it stays open.
void shutdownSocket(std::intptr_t socket);
void closeSocket(std::intptr_t socket);

}  // namespace otx::platform::sockets
