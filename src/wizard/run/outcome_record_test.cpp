#include "wizard/run/outcome_record.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "wizard/params_document.h"
#include "wizard/session_record.h"
#include "wizard/session_test_util.h"

namespace otx::wizard {
namespace {

Status saveOnce(const Values& v, const std::string& path) { return saveParams(v, path, platform::WriteRule::kWriteOnce); }

TEST(OutcomeRecord, ATerminationWritesTheFailureRecordWhichALaterEndKeeps) {
  testing::TempWorkDir dir;
  const Values params{{"primary_host", std::string("qx.example.com")}, {"console_password", std::string("pw")}};
  const std::string name = "install_20240501_093015.json";

  std::mutex mu;
  std::condition_variable cv;
  int saves = 0;
  SaveOnce counted = [&](const Values& v, const std::string& path) {
    Status st = saveOnce(v, path);
    std::lock_guard lock(mu);
    ++saves;
    cv.notify_all();
    return st;
  };
  {
    FailureWatch watch(params, name, counted);
    platform::raiseSignal(platform::Signal::kTerminate);
    std::unique_lock lock(mu);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return saves == 1; }));
  }
  const std::string fail = "data/fail_" + name;
  ASSERT_TRUE(std::filesystem::exists(fail));
  const std::string first = testing::readText(fail);
  EXPECT_NE(first.find("qx.example.com"), std::string::npos);
  EXPECT_EQ(testing::modeOf(fail), 0600u);

  // The run ends: a failure keeps the first record, a success goes beside it.
  FailureWatch::onSignal({{"primary_host", std::string("changed")}}, name, saveOnce);
  EXPECT_EQ(testing::readText(fail), first);
  ASSERT_TRUE(saveOnce(params, outcomeRecordPath(true, name)));
  EXPECT_TRUE(std::filesystem::exists("data/success_" + name));
}

TEST(OutcomeRecord, AStoppedWatchWritesNothing) {
  testing::TempWorkDir dir;
  int saves = 0;
  FailureWatch watch({}, "install_x.json", [&](const Values&, const std::string&) -> Status {
    ++saves;
    return {};
  });
  watch.stop();
  // Nothing watches now but this test's own subscription, which keeps the
  // signal from ending the test run.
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
  EXPECT_EQ(saves, 0);
}

}  // namespace
}  // namespace otx::wizard
