#pragma once
// A thread-safe queue between producers and consumers.
//
// Capacity 0 is a rendezvous: send() returns only once a receiver has taken
// the value, so a fast producer is paced by its consumer. Capacity N buffers
// up to N values; send() blocks while the buffer is full.
//
// close() is idempotent and wakes every waiter. After close, send() returns
// false (including a sender blocked in a rendezvous whose value was not yet
// taken); receive() still drains buffered values and then returns nullopt.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace otx {

template <class T>
class Channel {
 public:
  explicit Channel(std::size_t capacity = 0) : capacity_(capacity) {}

  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Blocks until the value is taken (capacity 0) or buffered (capacity N).
  // Returns false if the channel is or becomes closed before that.
  bool send(T value) {
    std::unique_lock lock = acquire();
    if (capacity_ == 0) return sendRendezvous(lock, std::move(value));
    waitFor(lock, canSend_, [&] { return closed_ || items_.size() < capacity_; });
    if (closed_) return false;
    items_.push_back(std::move(value));
    changed();
    canReceive_.notify_one();
    return true;
  }

  // Blocks until a value is available; nullopt once closed and drained.
  std::optional<T> receive() {
    std::unique_lock lock = acquire();
    waitFor(lock, canReceive_, [&] { return !items_.empty() || closed_; });
    return takeFront();
  }

  // As receive(), but gives up after `timeout`: nullopt when no value came in
  // time or the channel is closed and drained (closed() tells which).
  template <class Rep, class Period>
  std::optional<T> receiveFor(std::chrono::duration<Rep, Period> timeout) {
    std::unique_lock lock = acquire();
    auto ready = [&] { return !items_.empty() || closed_; };
    spin(lock, ready);
    if (!canReceive_.wait_for(lock, timeout, ready)) return std::nullopt;
    return takeFront();
  }

  void close() {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
    // A rendezvous value nobody took goes back to its sender as a failed
    // send, so no later receiver may see it.
    if (capacity_ == 0) items_.clear();
    changed();
    canSend_.notify_all();
    canReceive_.notify_all();
  }

  bool closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }

 private:
  // Takes the first value, or nullopt when there is none. Caller holds the lock.
  std::optional<T> takeFront() {
    if (items_.empty()) return std::nullopt;
    std::optional<T> value(std::move(items_.front()));
    items_.pop_front();
    ++taken_;
    // A rendezvous sender waits for its own value to be taken, so all
    // sleepers must look; in buffered mode any one sender can use the room.
    changed();
    if (capacity_ == 0) {
      canSend_.notify_all();
    } else {
      canSend_.notify_one();
    }
    return value;
  }

  // Waits until `ready` holds. A hand-over between a busy sender and a busy
  // receiver usually completes within microseconds, so the waiter first polls
  // before it sleeps: sleeping and being woken costs two context switches,
  // tens of microseconds on an idle processor, for every value. The poll never
  // yields the processor: on a loaded machine a yield hands it to another
  // process for a whole time slice (milliseconds), for every value.
  template <class Ready>
  void waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Ready ready) {
    spin(lock, ready);
    cv.wait(lock, ready);
  }
  // Polls a change counter without the lock, so the other side can take the
  // lock and make progress meanwhile. How long it polls adapts: a poll that
  // ends in success lengthens the next one a little, one that ends in sleep
  // halves it, so that on a busy machine, where the other side is often not
  // running at all, polling soon costs next to nothing.
  template <class Ready>
  void spin(std::unique_lock<std::mutex>& lock, Ready& ready) {
    if (ready()) return;
    const int budget = spinMicros_.load(std::memory_order_relaxed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(budget);
    unsigned polls = 0;
    do {
      const std::uint64_t seen = changes_.load(std::memory_order_relaxed);
      lock.unlock();
      bool late = false;
      while (changes_.load(std::memory_order_acquire) == seen) {
        cpuRelax();
        if (++polls % 64 == 0 && std::chrono::steady_clock::now() >= deadline) {
          late = true;
          break;
        }
      }
      relock(lock);
      if (late && !ready()) {
        spinMicros_.store(std::max(budget - budget / 4, kMinSpinMicros), std::memory_order_relaxed);
        return;
      }
    } while (!ready());
    spinMicros_.store(std::min(budget + 2, kMaxSpinMicros), std::memory_order_relaxed);
  }
  // The other side holds the lock only for a moment: trying again for a
  // while is far cheaper than sleeping on it and being woken.
  std::unique_lock<std::mutex> acquire() {
    std::unique_lock lock(mutex_, std::defer_lock);
    relock(lock);
    return lock;
  }
  static void relock(std::unique_lock<std::mutex>& lock) {
    for (int i = 0; i < kLockTries; ++i) {
      if (lock.try_lock()) return;
      cpuRelax();
    }
    lock.lock();
  }
  static constexpr int kLockTries = 200;
  static void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  // Records a change of state for spinning waiters. Caller holds the lock.
  void changed() { changes_.fetch_add(1, std::memory_order_release); }
  static constexpr int kMinSpinMicros = 4;
  static constexpr int kMaxSpinMicros = 50;

  // One sender offers at a time; the others wait for the slot. The offer is
  // delivered once `taken_` passes the count observed when it was placed.
  bool sendRendezvous(std::unique_lock<std::mutex>& lock, T value) {
    waitFor(lock, canSend_, [&] { return closed_ || !offering_; });
    if (closed_) return false;
    offering_ = true;
    items_.push_back(std::move(value));
    const std::uint64_t ticket = taken_ + 1;
    changed();
    canReceive_.notify_one();
    waitFor(lock, canSend_, [&] { return closed_ || taken_ >= ticket; });
    offering_ = false;
    changed();
    canSend_.notify_all();
    return taken_ >= ticket;
  }

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable canSend_;
  std::condition_variable canReceive_;
  std::deque<T> items_;
  std::uint64_t taken_ = 0;
  bool offering_ = false;
  bool closed_ = false;
  std::atomic<std::uint64_t> changes_{0};
  std::atomic<int> spinMicros_{kMaxSpinMicros};
};

template <class T>
using ChannelPtr = std::shared_ptr<Channel<T>>;

template <class T>
ChannelPtr<T> makeChannel(std::size_t capacity = 0) {
  return std::make_shared<Channel<T>>(capacity);
}

}  // namespace otx
