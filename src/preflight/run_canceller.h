#pragma once
// Ends a whole preflight run from any thread (a signal's watcher, a screen
// that is closed): every connection open or opening is shut down at once,
// every later one fails at once, and hosts not started yet are skipped.
//
//   RunCanceller cancel;
//   auto connection = cancel.connection();  // one per host, handed to its connect
//   ...                                     // elsewhere: cancel.cancel();

#include <memory>

#include "platform/tcp_connection.h"

namespace otx::preflight {

class RunCanceller {
 public:
  RunCanceller();
  // Thread-safe; copies share one state.
  void cancel() const;
  bool cancelled() const;
  // A canceller for one connection, ended with the run (at once when the run
  // was cancelled already).
  platform::ConnectionCanceller connection() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace otx::preflight
