// A termination signal while the upgrade runs: the runner is stopped, the
// failure record of the run is written, and the terminal is given back.

#include <csignal>

#include "upgrade_walk_fixture.h"

namespace otx::testing {
namespace {

TEST_F(UpgradeWalkTest, TerminationDuringTheUpgradeLeavesItsFailureRecord) {
  PtyDriver d(wizard("slow"));
  walkToDiscovery(d);
  ASSERT_TRUE(d.waitFor("Current installation details were retrieved successfully.", std::chrono::seconds(15)))
      << d.screenText();
  d.press("enter");
  runFromVersion(d, "Upgrading Quarion...");
  ASSERT_TRUE(d.waitFor("Starting preflight checks", std::chrono::seconds(10))) << d.screenText();
  d.signal(SIGTERM);
  const auto status = d.waitExit(std::chrono::seconds(15));
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(*status, 0);
  EXPECT_FALSE(d.screen().altScreen());
  std::vector<std::string> records;
  for (const auto& entry : std::filesystem::directory_iterator(work_ / "data")) {
    records.push_back(entry.path().filename().string());
  }
  EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                          [](const std::string& n) { return n.starts_with("fail_upgrade_"); }))
      << ::testing::PrintToString(records);
}

}  // namespace
}  // namespace otx::testing
