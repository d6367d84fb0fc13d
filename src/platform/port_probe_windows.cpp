/*
 * Probes a TCP port with a non-blocking connect and waits for the outcome in select() for at most
 * the timeout. Only numeric IPv4 or IPv6 addresses are accepted; names are not resolved. Winsock
 * errors from creating the socket, connecting, selecting or the socket's pending error are all
 * sorted into a PortState by fromWsaError.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdint>
#include <string>

#include "platform/port_probe.h"
#include "platform/winsock_windows.h"

namespace otx::platform {
namespace {

// Unreachable-type errors keep the numeric code in their detail, refused and timed-out use fixed
// texts, and any other code becomes kError carrying only the number.
PortProbe fromWsaError(int err) {
  const std::string detail = "winsock error " + std::to_string(err);
  switch (err) {
    case WSAECONNREFUSED: return {PortState::kRefused, "connection refused"};
    case WSAETIMEDOUT: return {PortState::kTimedOut, "connection timed out"};
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
    case WSAENETDOWN:
    case WSAEHOSTDOWN: return {PortState::kUnreachable, "network or host unreachable (" + detail + ")"};
    default: return {PortState::kError, detail};
  }
}

// Owns the probe socket, so every early return closes it.
struct Socket {
  SOCKET s = INVALID_SOCKET;
  ~Socket() {
    if (s != INVALID_SOCKET) ::closesocket(s);
  }
};

}  // namespace

PortProbe probePort(const std::string& address, int port, std::chrono::milliseconds timeout) {
  // Checked before Winsock starts: port 0 or 70000 fails without any network call.
  if (port < 1 || port > 65535) return {PortState::kError, "port " + std::to_string(port) + " is out of range"};
  if (auto st = startWinsock(); !st) return {PortState::kError, st.error().message()};
  sockaddr_storage storage{};
  int length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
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
  Socket sock{::socket(storage.ss_family, SOCK_STREAM, IPPROTO_TCP)};
  if (sock.s == INVALID_SOCKET) return fromWsaError(::WSAGetLastError());
  u_long nonBlocking = 1;
  ::ioctlsocket(sock.s, FIONBIO, &nonBlocking);
  if (::connect(sock.s, reinterpret_cast<sockaddr*>(&storage), length) == 0) return {PortState::kOpen, {}};
  // WSAEWOULDBLOCK means the attempt is still in progress; any other code means it failed at once.
  if (const int err = ::WSAGetLastError(); err != WSAEWOULDBLOCK) return fromWsaError(err);

  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(sock.s, &writable);
  FD_SET(sock.s, &failed);
  // Splits the milliseconds into seconds and microseconds: 1500 ms gives 1 s and 500000 µs.
  timeval limit{static_cast<long>(timeout.count() / 1000), static_cast<long>((timeout.count() % 1000) * 1000)};
  // Winsock ignores the first argument; a failed attempt shows up in the exception set, a
  // completed one in the write set.
  const int ready = ::select(0, nullptr, &writable, &failed, &limit);
  if (ready == SOCKET_ERROR) return fromWsaError(::WSAGetLastError());
  if (ready == 0) return {PortState::kTimedOut, "no answer within " + std::to_string(timeout.count()) + " ms"};
  int err = 0;
  int errLength = sizeof err;
  ::getsockopt(sock.s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &errLength);
  // Open needs both a zero pending error and the write set; any other outcome is classified by its
  // error code.
  if (err == 0 && FD_ISSET(sock.s, &writable)) return {PortState::kOpen, {}};
  return fromWsaError(err);
}

}  // namespace otx::platform
