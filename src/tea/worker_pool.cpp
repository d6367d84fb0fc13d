/*
 * Runs tasks on detached threads that share one State through shared_ptr. submit queues a task and
 * either wakes an idle thread or starts a new one. Each thread loops taking tasks until it sits
 * idle past the timeout or the pool is abandoned.
 */
#include "tea/worker_pool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace otx::tea {

struct WorkerPool::State {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<std::function<void()>> tasks;
  int threads = 0;
  int idle = 0;
  bool abandoned = false;
  std::chrono::milliseconds idleTimeout;
};

namespace {

// Takes the shared_ptr by value, so State outlives a destroyed pool.
void workerLoop(std::shared_ptr<WorkerPool::State> s) {
  std::unique_lock lock(s->mu);
  for (;;) {
    ++s->idle;
    // wait_for with a predicate returns false only on timeout with nothing queued; the thread then
    // ends.
    const bool got = s->cv.wait_for(lock, s->idleTimeout,
                                    [&] { return s->abandoned || !s->tasks.empty(); });
    --s->idle;
    if (!got || s->abandoned) break;
    auto task = std::move(s->tasks.front());
    s->tasks.pop_front();
    lock.unlock();
    task();
    task = nullptr;  // release what the task captured before idling
    lock.lock();
  }
  // Decremented under the lock, so threads() stays exact.
  --s->threads;
}

}  // namespace

WorkerPool::WorkerPool(std::chrono::milliseconds idleTimeout) : state_(std::make_shared<State>()) {
  state_->idleTimeout = idleTimeout;
}

// Never joins: running tasks finish on their own, and waiting threads see abandoned and exit.
WorkerPool::~WorkerPool() {
  std::lock_guard lock(state_->mu);
  state_->abandoned = true;
  state_->tasks.clear();
  state_->cv.notify_all();
}

void WorkerPool::submit(std::function<void()> task) {
  std::lock_guard lock(state_->mu);
  if (state_->abandoned) return;
  state_->tasks.push_back(std::move(task));
  // Wakes a thread only when idle threads cover every queued task. Example: 1 idle and 2 queued
  // gives 1 > 1, false, so a new thread starts.
  if (state_->idle > static_cast<int>(state_->tasks.size()) - 1) {
    state_->cv.notify_one();
    return;
  }
  ++state_->threads;
  std::thread(workerLoop, state_).detach();
}

int WorkerPool::threads() const {
  std::lock_guard lock(state_->mu);
  return state_->threads;
}

}  // namespace otx::tea
