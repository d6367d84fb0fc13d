#include "platform/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace otx::platform {
namespace {

// Blocks one signal in the calling thread for the length of a scope.
class BlockedHere {
 public:
  explicit BlockedHere(int signo) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signo);
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~BlockedHere() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  BlockedHere(const BlockedHere&) = delete;
  BlockedHere& operator=(const BlockedHere&) = delete;

 private:
  sigset_t old_;
};

// The signal is caught on a thread that has nothing to do with the
// subscription (as a runner's reader thread may catch the operator's
// interrupt): its handler still reaches the subscriber. The thread that
// subscribes, and the watcher it starts, block the signal, so only `catcher`
// can take it. (The thread sanitizer build checks that the handler reads the
// self-pipe safely there.)
TEST(Signals, ASignalCaughtOnAnUnrelatedThreadReachesTheSubscriber) {
  const int winch = signalNumber(Signal::kWindowChange);
  BlockedHere blocked(winch);
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  std::thread catcher([&] {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, winch);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    char b = 0;
    while (::read(stop[0], &b, 1) < 0 && errno == EINTR) {
    }
  });

  std::mutex mu;
  std::condition_variable arrived;
  std::vector<Signal> seen;
  auto sub = subscribeSignals({Signal::kWindowChange}, [&](Signal s) {
    std::lock_guard lock(mu);
    seen.push_back(s);
    arrived.notify_all();
  });
  raiseSignal(Signal::kWindowChange);
  {
    std::unique_lock lock(mu);
    arrived.wait_for(lock, std::chrono::seconds(30), [&] { return !seen.empty(); });
  }
  ASSERT_EQ(::write(stop[1], "x", 1), 1);
  catcher.join();
  sub.reset();
  ::close(stop[0]);
  ::close(stop[1]);
  std::lock_guard lock(mu);
  EXPECT_EQ(seen, std::vector<Signal>{Signal::kWindowChange});
}

}  // namespace
}  // namespace otx::platform
