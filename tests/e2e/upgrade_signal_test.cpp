// A termination signal while the upgrade runs: the failure record of the run
// is written at once, and the upgrade goes on to its own end and record.

#include <csignal>

#include "upgrade_walk_fixture.h"

namespace otx::testing {
namespace {

TEST_F(UpgradeWalkTest, TerminationDuringTheUpgradeWritesItsFailureRecordAndTheUpgradeGoesOn) {
  // The slow scenario keeps the upgrade running long enough for a signal to land during it.
  PtyDriver d(wizard("slow"));
  walkToDiscovery(d);
  ASSERT_TRUE(d.waitFor("Current installation details were retrieved successfully.", std::chrono::seconds(15)))
      << d.screenText();
  d.press("enter");
  runFromVersion(d, "Upgrading Quarion...");
  // Waiting for preflight output makes sure the run has begun before the signal is sent.
  ASSERT_TRUE(d.waitFor("Starting preflight checks", std::chrono::seconds(10))) << d.screenText();
  // Only names containing "upgrade_" are kept. They are sorted so the failure message prints them
  // in a stable order.
  auto upgradeRecords = [this] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work_ / "data")) {
      const std::string name = entry.path().filename().string();
      if (name.find("upgrade_") != std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  auto hasFailure = [&] {
    for (const auto& n : upgradeRecords()) {
      if (n.starts_with("fail_upgrade_")) return true;
    }
    return false;
  };
  // The loop pumps terminal output in 50 ms steps until a failure record appears or 10 seconds
  // pass.
  d.signal(SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!hasFailure() && std::chrono::steady_clock::now() < deadline) d.pump(std::chrono::milliseconds(50));
  ASSERT_TRUE(hasFailure()) << ::testing::PrintToString(upgradeRecords());
  // The run carries on past the signal, so a success record must now sit beside the failure one.
  ASSERT_TRUE(d.waitFor("You successfully upgraded Quarion!", std::chrono::seconds(40))) << d.screenText();
  const auto names = upgradeRecords();
  EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                          [](const std::string& n) { return n.starts_with("success_upgrade_"); }))
      << ::testing::PrintToString(names);
  // No record beginning with "started_" may remain.
  EXPECT_FALSE(std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("started_"); }));
}

}  // namespace
}  // namespace otx::testing
