/*
 * Runs the upgrade progress screen against a FakeRunner that prints two preflight lines and exits
 * with a chosen status. The tests check the command line, the params document, the saved record
 * and the screen that follows. UpgradeRun builds the runner first, gives the screen the runner's
 * hooks together with the real params filter, and then sends the stored values. Tests read the
 * runner's record straight after construction.
 */
#include <gtest/gtest.h>

#include "base/json_parse.h"
#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/params_document.h"
#include "wizard/run/plan_run_test_util.h"
#include "wizard/screens/run/retry_run.h"
#include "wizard/screens/run/run_failure.h"
#include "wizard/screens/screen_test_util.h"
#include "wizard/screens/upgrade/upgrade_progress.h"
#include "wizard/screens/upgrade/upgrade_success.h"

#include <nlohmann/json.hpp>

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using testing::FakeRunner;
using testing::shows;

using UpgradeProgressTest = testing::ScreenTest;

// A store as an upgrade walk leaves it. It also holds a stale "version", an empty replica and an
// empty compiler list, none of which may reach the params document.
Values upgradeValues() {
  return {{"primary_host", std::string("qx1.example.test")},
          {"current_version", std::string("2023.2.0")},
          {"upgrade_version", std::string("2025.11.3")},
          {"version", std::string("2021.7.9")},  // left from an install walk
          {"download_mode", std::string("direct")},
          {"replica_host", std::string()},
          {"compiler_hosts", Strings{}},
          {"sshUser", std::string("admin")},
          {"sshKeyPath", std::string("/keys/id")},
          {kCurrentStepKey, 9},
          {kTotalStepsKey, 9},
          {kConfigKey, StringMap{{kConfigLogFile, "OTXLog_1.log"}}}};
}

// Member order matters: runner is initialised before h because the screen is built from the
// runner's hooks.
struct UpgradeRun {
  FakeRunner runner;
  Headless<tea::Model> h;
  explicit UpgradeRun(int status)
      : runner(make(status)), h(tea::Model(upgradeProgressScreen(hooks(runner)))) {
    h.init().send(ReceiveDataMsg{upgradeValues()});
  }
  static FakeRunner make(int status) {
    FakeRunner r;
    r.lines = {"Starting preflight checks", "Finished preflight checks"};
    r.status = status;
    return r;
  }
  static RunHooks hooks(const FakeRunner& r) {
    auto h = r.hooks();
    h.paramsFilter = [](const Values& v) { return filterParams(v); };
    return h;
  }
};

TEST_F(UpgradeProgressTest, TheUpgradeRunsWithTheTargetVersionAndNoConsolePassword) {
  UpgradeRun r(0);
  ASSERT_EQ(r.runner.record->args.size(), 1u);
  const auto& args = r.runner.record->args[0];
  // Expected layout: plan, run, the plan name, --params, the JSON document, then the SSH user and
  // key. No password flag appears because no password is stored.
  ASSERT_GE(args.size(), 5u);
  EXPECT_EQ((std::vector<std::string>{args.begin(), args.begin() + 4}),
            (std::vector<std::string>{"plan", "run", "qxadm::upgrade", "--params"}));
  EXPECT_EQ((std::vector<std::string>{args.begin() + 5, args.end()}),
            (std::vector<std::string>{"--user", "admin", "--private-key", "/keys/id"}));
  auto doc = parseJson(args[4]);
  ASSERT_TRUE(doc);
  // Without replica, databases or compilers only these three remain.
  EXPECT_EQ(*doc, nlohmann::json::parse(
                      R"({"download_mode":"direct","primary_host":"qx1.example.test","version":"2025.11.3"})"));
  ASSERT_EQ(r.runner.record->saved.size(), 1u);
  // A successful run saves under a success_upgrade_ name; the failure test expects fail_upgrade_.
  EXPECT_TRUE(r.runner.record->saved[0].first.starts_with("data/success_upgrade_"));

  auto* success = r.h.as<UpgradeSuccess>();
  ASSERT_NE(success, nullptr) << r.h.view();
  EXPECT_TRUE(shows(r.h.view(), "You successfully upgraded Quarion!"));
  EXPECT_TRUE(shows(r.h.view(), "CTRL+W: Warning"));  // 2023.2.0 to 2025.11.3 crosses the host-key release
}

TEST_F(UpgradeProgressTest, AFailedUpgradeOffersTheRetryInUpgradeMode) {
  // A non-zero status makes the run fail, which leads to RunFailure with the upgrade texts.
  UpgradeRun r(2);
  EXPECT_TRUE(r.runner.record->saved.at(0).first.starts_with("data/fail_upgrade_"));
  ASSERT_NE(r.h.as<RunFailure>(), nullptr) << r.h.view();
  const auto v = r.h.view();
  EXPECT_TRUE(shows(v, "Upgrade - Review and upgrade"));
  EXPECT_TRUE(shows(v, "❌ Your upgrade is incomplete."));
  EXPECT_TRUE(shows(v, "To retry upgrading, press CTRL+R."));
  EXPECT_TRUE(shows(v, "The parameters used for this upgrade can be found here:"));
  // CTRL+R pushes the retry subscreen rather than replacing this screen, and that subscreen's view
  // names the upgrade.
  r.h.key("ctrl+r");
  auto pushed = r.h.deliveredOf<GotoSubscreenMsg>();
  ASSERT_FALSE(pushed.empty());
  EXPECT_TRUE(shows(pushed.back().subscreen.view(), "Retry upgrade"));
}

}  // namespace
}  // namespace otx::wizard
