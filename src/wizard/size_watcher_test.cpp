/*
 * Tests SizeWatcher against a fake terminal: Sizes holds the size the reader returns and records
 * every message sent, under one mutex, because the watcher's thread reads and sends while the test
 * sets sizes.
 */
#include "wizard/size_watcher.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace otx::wizard {
namespace {

struct Sizes {
  std::mutex mu;
  std::condition_variable changed;
  platform::TerminalSize now{100, 30};
  std::vector<tea::WindowSizeMsg> sent;

  SizeWatcher::ReadSize reader() {
    return [this] {
      std::lock_guard l(mu);
      return now;
    };
  }
  SizeWatcher::Send sender() {
    return [this](tea::WindowSizeMsg m) {
      std::lock_guard l(mu);
      sent.push_back(m);
      changed.notify_all();
    };
  }
  void set(int w, int h) {
    std::lock_guard l(mu);
    now = {w, h};
  }
};

TEST(SizeWatcherTest, ReportsEachChangeOnceAndIgnoresUnknownSizes) {
  Sizes s;
  SizeWatcher w(s.reader(), s.sender());
  w.poll();
  s.set(80, 24);
  w.poll();
  w.poll();
  s.set(0, 0);  // not a terminal any more: nothing to report
  w.poll();
  s.set(40, 10);
  w.poll();
  // Five polls yield two messages: the first poll matches the starting 100 x 30, the repeated 80 x
  // 24 and the unknown 0 x 0 send nothing.
  ASSERT_EQ(s.sent.size(), 2u);
  EXPECT_EQ(s.sent[0].width, 80);
  EXPECT_EQ(s.sent[1].height, 10);
}

TEST(SizeWatcherTest, PollsOnItsOwnThreadUntilDestroyed) {
  Sizes s;
  {
    SizeWatcher w(s.reader(), s.sender(), std::chrono::milliseconds(5));
    s.set(250, 80);
    std::unique_lock l(s.mu);
    // Waits, up to 10 seconds, on the condition variable the sender signals, instead of sleeping
    // for a guessed number of periods.
    ASSERT_TRUE(s.changed.wait_for(l, std::chrono::seconds(10), [&] { return !s.sent.empty(); }));
  }
  EXPECT_EQ(s.sent.front().width, 250);
}

}  // namespace
}  // namespace otx::wizard
