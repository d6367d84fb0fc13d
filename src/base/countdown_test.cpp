#include "base/countdown.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace otx {
namespace {

// Many short meetings in a row: a lost wake-up shows as a hang (the test
// program's time limit ends it), as it did with std::latch on Windows.
TEST(Countdown, EveryMeetingReleasesAllItsParties) {
  for (int round = 0; round < 2000; ++round) {
    auto meet = std::make_shared<Countdown>(2);
    std::thread other([meet] { meet->arriveAndWait(); });
    meet->arriveAndWait();
    other.join();
  }

  Countdown done(3);
  std::vector<std::thread> parties;
  for (int i = 0; i < 3; ++i) parties.emplace_back([&done] { done.countDown(); });
  done.wait();
  done.countDown();  // past zero it stays at zero
  done.wait();
  for (auto& t : parties) t.join();
}

}  // namespace
}  // namespace otx
