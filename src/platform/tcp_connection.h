#pragma once
// TCP connections the program opens itself and hands to a protocol library
// (libssh is given the open socket), and the one way another thread may end
// every wait on such a connection.
//
// A ConnectionCanceller is shared by the thread that connects and uses the
// connection and by any thread that may give up on it. cancel() marks it
// cancelled and shuts its connection down in both directions: a connect in
// progress returns kCancelled at once, and every later read or write on the
// socket, by this program or by the library it was handed to, sees the
// connection end instead of waiting. A connect started after cancel() fails at
// once. One canceller serves one connection at a time.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "base/error.h"

namespace otx::platform {

// What a failed connect wraps, so callers can tell the cases apart.
extern const Error kConnectionRefused;  // "connection refused": nothing listens there
extern const Error kTimedOut;           // "timed out": no answer within the time allowed
extern const Error kUnreachable;        // "no route to the host"
extern const Error kCancelled;          // "cancelled": ConnectionCanceller::cancel()

struct CancelState;
class ConnectionCanceller;
class TcpConnection;

// Connects to `port` on `host` (a name or a numeric address), trying each
// address the name resolves to in the resolver's order, all within `timeout`.
// Failures wrap kConnectionRefused, kTimedOut, kUnreachable or kCancelled
// where they apply; a name that does not resolve says so.
Result<TcpConnection> connectTcp(const std::string& host, int port, std::chrono::milliseconds timeout,
                                 const ConnectionCanceller& canceller);

class ConnectionCanceller {
 public:
  ConnectionCanceller();
  // Thread-safe; copies share one state.
  void cancel() const;
  bool cancelled() const;

 private:
  friend class TcpConnection;
  friend Result<TcpConnection> connectTcp(const std::string&, int, std::chrono::milliseconds,
                                          const ConnectionCanceller&);
  std::shared_ptr<CancelState> state_;
};

// An open TCP connection in blocking mode. Move-only; closing it (on
// destruction) also detaches it from its canceller.
class TcpConnection {
 public:
  TcpConnection() = default;
  TcpConnection(TcpConnection&& other) noexcept;
  TcpConnection& operator=(TcpConnection&& other) noexcept;
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;
  ~TcpConnection();

  // The socket (a descriptor; a SOCKET on Windows), still owned here: whoever
  // is handed it must not close it, and must stop using it before this
  // connection is closed.
  std::intptr_t handle() const { return handle_; }
  bool isOpen() const { return handle_ != kClosed; }

 private:
  friend Result<TcpConnection> connectTcp(const std::string&, int, std::chrono::milliseconds,
                                          const ConnectionCanceller&);
  static constexpr std::intptr_t kClosed = -1;
  TcpConnection(std::intptr_t handle, std::shared_ptr<CancelState> state)
      : handle_(handle), state_(std::move(state)) {}
  void close();

  std::intptr_t handle_ = kClosed;
  std::shared_ptr<CancelState> state_;
};

}  // namespace otx::platform
