#include "wizard/run/outcome_record.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "wizard/session_test_util.h"

namespace otx::wizard {
namespace {

namespace fs = std::filesystem;

const Values kParams{{"primary_host", std::string("qx.example.com")},
                     {"console_password", std::string("Pw-of-the-run-1234")}};
constexpr const char* kName = "install_20240501_093015.json";

TEST(OutcomeRecord, TheRecordIsOnDiskAheadOfTheRunAndTakesItsFinalNameAtTheEnd) {
  testing::TempWorkDir dir;
  auto started = writeNewRecord(kParams, kStartedPrefix, kName);
  ASSERT_TRUE(started) << started.error().message();
  EXPECT_EQ(*started, std::string("data/started_") + kName);
  EXPECT_NE(testing::readText(*started).find("Pw-of-the-run-1234"), std::string::npos);
  EXPECT_EQ(testing::modeOf(*started), 0600u);
  EXPECT_EQ(testing::modeOf("data"), 0700u);

  auto done = completeRecord(*started, true, kName);
  ASSERT_TRUE(done) << done.error().message();
  EXPECT_EQ(*done, std::string("data/success_") + kName);
  EXPECT_FALSE(fs::exists(*started));
  EXPECT_NE(testing::readText(*done).find("Pw-of-the-run-1234"), std::string::npos);
}

// Whatever already holds a record's name (a record of an earlier run, a file
// or a link someone planted) is never written over, written through or taken
// for this run's record: the record goes beside it.
TEST(OutcomeRecord, ATakenNameIsNeverUsedTheRecordTakesTheNextOne) {
  testing::TempWorkDir dir;
  fs::create_directory("data");
  fs::permissions("data", fs::perms::owner_all);
  testing::writeText(std::string("data/success_") + kName, "{\"console_password\": \"planted\"}");
  testing::writeText("elsewhere", "not ours");
  fs::create_symlink("../elsewhere", std::string("data/started_") + kName);

  auto started = writeNewRecord(kParams, kStartedPrefix, kName);
  ASSERT_TRUE(started) << started.error().message();
  EXPECT_EQ(*started, "data/started_install_20240501_093015_2.json");
  EXPECT_EQ(testing::readText("elsewhere"), "not ours");

  auto done = completeRecord(*started, true, kName);
  ASSERT_TRUE(done) << done.error().message();
  EXPECT_EQ(*done, "data/success_install_20240501_093015_2.json");
  EXPECT_NE(testing::readText(*done).find("Pw-of-the-run-1234"), std::string::npos);
  EXPECT_EQ(testing::readText(std::string("data/success_") + kName), "{\"console_password\": \"planted\"}");
}

TEST(OutcomeRecord, ARecordsFolderOthersCouldWriteOrALinkIsRefusedAndNothingIsWritten) {
  struct Case {
    const char* what;
    void (*make)();
  };
  const Case cases[] = {
      {"world-writable", [] {
         fs::create_directory("data");
         fs::permissions("data", fs::perms::all);
       }},
      {"group-writable", [] {
         fs::create_directory("data");
         fs::permissions("data", fs::perms::owner_all | fs::perms::group_all);
       }},
      {"a link to a folder", [] {
         fs::create_directory("real");
         fs::permissions("real", fs::perms::owner_all);
         fs::create_directory_symlink("real", "data");
       }},
      {"a file", [] { testing::writeText("data", "x"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempWorkDir dir;
    c.make();
    auto started = writeNewRecord(kParams, kStartedPrefix, kName);
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().message().find("data"), std::string::npos) << started.error().message();
    EXPECT_EQ(started.error().message().find("Pw-of-the-run"), std::string::npos);
    std::error_code ec;
    EXPECT_FALSE(fs::exists(std::string("data/started_") + kName, ec));
    EXPECT_FALSE(fs::exists(std::string("real/started_") + kName, ec));
  }
}

// The run goes on through the signals: the watch holds them, so the
// program's own handlers (here the test's ordinary subscription) never see
// them; the failure record is written once, and a hang-up is remembered.
TEST(OutcomeRecord, TheSignalsOfARunWriteTheFailureRecordOnceAndNothingElseSeesThem) {
  testing::TempWorkDir dir;
  std::mutex mu;
  std::condition_variable cv;
  int writes = 0;
  int handled = 0;
  bool ordinarySaw = false;
  auto ordinary = platform::subscribeSignals(
      {platform::Signal::kTerminate, platform::Signal::kHangUp, platform::Signal::kInterrupt},
      [&](platform::Signal) {
        std::lock_guard lock(mu);
        ordinarySaw = true;
        cv.notify_all();
      });
  FailureWatch watch(kParams, kName, [&](const Values& v, const std::string& name) {
    auto path = writeNewRecord(v, "fail_", name);
    std::lock_guard lock(mu);
    ++writes;
    return path;
  });
  // Seen through a hold of its own, newer than the watch: it runs first.
  auto counter = platform::holdSignals(
      {platform::Signal::kTerminate, platform::Signal::kHangUp, platform::Signal::kInterrupt},
      [&](platform::Signal) {
        std::lock_guard lock(mu);
        ++handled;
        cv.notify_all();
      });
  for (auto s : {platform::Signal::kTerminate, platform::Signal::kInterrupt, platform::Signal::kHangUp}) {
    platform::raiseSignal(s);
  }
  {
    std::unique_lock lock(mu);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return handled == 3; }));
  }
  counter.reset();
  // The watch is older than the counter, so it runs after it: wait for it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!watch.hungUp() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  watch.stop();
  EXPECT_TRUE(watch.hungUp());
  // Read before taking `mu`: the watch takes its own lock and then, in the
  // writer above, `mu`; holding `mu` while asking the watch would invert that order.
  const std::string written = watch.writtenPath();
  std::lock_guard lock(mu);
  EXPECT_FALSE(ordinarySaw);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(written, std::string("data/fail_") + kName);
  EXPECT_NE(testing::readText(written).find("qx.example.com"), std::string::npos);
}

TEST(OutcomeRecord, AStoppedWatchWritesNothingAndHoldsNothing) {
  testing::TempWorkDir dir;
  int writes = 0;
  FailureWatch watch({}, "install_x.json", [&](const Values&, const std::string&) -> Result<std::string> {
    ++writes;
    return std::string();
  });
  watch.stop();
  std::mutex mu;
  std::condition_variable cv;
  bool seen = false;
  auto guard = platform::subscribeSignals({platform::Signal::kHangUp}, [&](platform::Signal) {
    std::lock_guard lock(mu);
    seen = true;
    cv.notify_all();
  });
  platform::raiseSignal(platform::Signal::kHangUp);
  std::unique_lock lock(mu);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return seen; }));
  EXPECT_EQ(writes, 0);
  EXPECT_FALSE(watch.hungUp());
}

}  // namespace
}  // namespace otx::wizard
