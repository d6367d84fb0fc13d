#pragma once
// Loopback TCP ports for tests of code that connects: one nothing listens on,
// one that takes connections and never says a word, and one whose connects
// are never answered at all, as with an address the network drops. Linux only.

#include <chrono>
#include <functional>

namespace otx::testing {

// A port of 127.0.0.1 that was free a moment ago (bound, read and closed).
int unusedLoopbackPort();

// True when a connect to `port` on 127.0.0.1 succeeds now.
bool loopbackPortAccepts(int port);

// Checks `condition` until it holds or `patience` runs out; true when it held.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience);

// A listening socket of 127.0.0.1 that never accepts. Throws when it cannot be
// set up.
class LoopbackListener {
 public:
  enum class Mode {
    kSilent,      // connects complete (the kernel queues them); nothing is ever sent
    kUnanswered,  // its queue is held full, so a connect's SYN is dropped unanswered
  };
  explicit LoopbackListener(Mode mode);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int port() const { return port_; }
  // Connections completed and waiting in the queue (the holding one included).
  int queuedConnections() const;
  // Connects to this port that still wait for an answer, from any process.
  int pendingConnects() const;

 private:
  int listener_ = -1;
  int holder_ = -1;  // kUnanswered: the connection that fills the queue
  int port_ = 0;
};

}  // namespace otx::testing
