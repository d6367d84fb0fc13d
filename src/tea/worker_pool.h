#pragma once
// Threads for commands. A command may block for as long as it likes, so the
// pool never makes a task wait for a busy thread: it starts another one. Idle
// threads are kept a while for the next commands, then end.
//
// The threads are detached. When the program ends it abandons the pool:
// tasks not yet started are dropped, and a thread still blocked in a command
// holds only the pool's shared state, so it neither keeps the process alive
// nor touches anything that has gone away. It ends when its command returns
// (or with the process).

#include <chrono>
#include <functional>
#include <memory>

namespace otx::tea {

class WorkerPool {
 public:
  explicit WorkerPool(std::chrono::milliseconds idleTimeout = std::chrono::seconds(10));
  ~WorkerPool();  // abandons; never waits for a running task
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(std::function<void()> task);
  // Threads alive now (busy or idle).
  int threads() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace otx::tea
