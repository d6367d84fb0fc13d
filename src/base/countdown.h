#pragma once
// A one-shot count of parties, as std::latch, on a mutex and a condition
// variable. The C++ library of the Windows cross compiler (GCC 12's libstdc++
// without futexes) can lose the wake-up of std::latch's atomic wait: a run
// would then wait for its output readers forever.

#include <condition_variable>
#include <mutex>

namespace otx {

class Countdown {
 public:
  explicit Countdown(int count) : count_(count) {}

  Countdown(const Countdown&) = delete;
  Countdown& operator=(const Countdown&) = delete;

  // One party is done; the last one releases every waiter.
  void countDown() {
    std::lock_guard lock(mutex_);
    arrive();
  }
  // Blocks until every party is done.
  void wait() {
    std::unique_lock lock(mutex_);
    zero_.wait(lock, [this] { return count_ == 0; });
  }
  // countDown(), then wait().
  void arriveAndWait() {
    std::unique_lock lock(mutex_);
    arrive();
    zero_.wait(lock, [this] { return count_ == 0; });
  }

 private:
  void arrive() {
    if (count_ > 0 && --count_ == 0) zero_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable zero_;
  int count_;
};

}  // namespace otx
