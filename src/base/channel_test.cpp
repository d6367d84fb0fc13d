#include "base/channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace otx {
namespace {

TEST(Channel, BufferedItemsDrainAfterClose) {
  Channel<std::string> ch(2);
  EXPECT_TRUE(ch.send("a"));
  EXPECT_TRUE(ch.send("b"));
  ch.close();
  ch.close();  // idempotent
  EXPECT_TRUE(ch.closed());
  EXPECT_FALSE(ch.send("c"));
  EXPECT_EQ(ch.receive(), "a");
  EXPECT_EQ(ch.receive(), "b");
  EXPECT_EQ(ch.receive(), std::nullopt);
  EXPECT_EQ(ch.receive(), std::nullopt);
}

// Whichever of send and close comes first, a rendezvous value nobody took
// is a failed send and never reaches a later receiver.
TEST(Channel, RendezvousSendWithoutReceiverFailsOnClose) {
  Channel<int> ch;
  bool sent = true;
  std::thread sender([&] { sent = ch.send(1); });
  ch.close();
  sender.join();
  EXPECT_FALSE(sent);
  EXPECT_EQ(ch.receive(), std::nullopt);
}

// A full buffer blocks the sender; close releases it with false while the
// buffered value still drains.
TEST(Channel, FullBufferBlocksUntilClose) {
  Channel<int> ch(1);
  ASSERT_TRUE(ch.send(1));
  bool sent = true;
  std::thread sender([&] { sent = ch.send(2); });
  ch.close();
  sender.join();
  EXPECT_FALSE(sent);
  EXPECT_EQ(ch.receive(), 1);
  EXPECT_EQ(ch.receive(), std::nullopt);
}

TEST(Channel, CloseWakesBlockedReceivers) {
  auto ch = makeChannel<int>();
  std::vector<std::optional<int>> got(3, 0);
  std::vector<std::thread> receivers;
  for (auto& slot : got) receivers.emplace_back([&] { slot = ch->receive(); });
  ch->close();
  for (auto& t : receivers) t.join();
  for (const auto& g : got) EXPECT_EQ(g, std::nullopt);
}

// Many producers, one consumer: every value arrives once, each producer's
// values in the order sent, and every delivered send reports true.
class ChannelDelivery : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ChannelDelivery, EveryValueArrivesOnceInProducerOrder) {
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 2000;
  auto ch = makeChannel<std::pair<int, int>>(GetParam());
  std::vector<int> failedSends(kProducers, 0);
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) {
        if (!ch->send({p, i})) ++failedSends[p];
      }
    });
  }
  std::thread closer([&] {
    for (auto& t : producers) t.join();
    ch->close();
  });
  std::vector<int> next(kProducers, 0);
  int total = 0;
  while (auto item = ch->receive()) {
    auto [p, i] = *item;
    ASSERT_EQ(i, next[p]) << "producer " << p;
    ++next[p];
    ++total;
  }
  closer.join();
  EXPECT_EQ(total, kProducers * kPerProducer);
  for (int f : failedSends) EXPECT_EQ(f, 0);
}

INSTANTIATE_TEST_SUITE_P(Capacities, ChannelDelivery, ::testing::Values(0, 1, 16));

// In a rendezvous a send returns true only after its value was taken, so
// the consumer can count at most one value it has not yet taken back from
// a sender that already returned.
TEST(Channel, RendezvousSendReturnsOnlyAfterTheValueIsTaken) {
  Channel<int> ch;
  std::atomic<int> taken{0};
  std::atomic<int> maxAhead{0};
  std::thread sender([&] {
    for (int i = 1; i <= 2000; ++i) {
      if (!ch.send(i)) {
        ADD_FAILURE() << "send " << i << " failed";
        break;
      }
      // After send(i) returns, value i has left the channel.
      int ahead = i - taken.load();
      if (ahead > maxAhead.load()) maxAhead = ahead;
    }
    ch.close();
  });
  while (auto v = ch.receive()) taken = *v;
  sender.join();
  // The consumer stores `taken` just after receive returns, so the sender
  // may see it one behind; a buffering channel would run far ahead.
  EXPECT_LE(maxAhead.load(), 1);
}

}  // namespace
}  // namespace otx
