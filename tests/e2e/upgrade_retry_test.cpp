// Retries: a failed discovery retried with CTRL+R once the primary server
// answers, and a failed upgrade retried with the second choice, which keeps
// the discovered values and lands on the version step.

#include "upgrade_walk_fixture.h"

namespace otx::testing {
namespace {

TEST_F(UpgradeWalkTest, AFailedDiscoveryIsRetriedWithCtrlR) {
  const auto scenario = work_ / "scenario.json";
  std::filesystem::copy_file(scenarioFile("upgrade_summary_fails"), scenario);
  PtyDriver d(wizard(scenario.string()));
  walkToDiscovery(d);
  ASSERT_TRUE(d.waitFor("It was not possible to fetch the required information.", std::chrono::seconds(10)))
      << d.screenText();
  EXPECT_TRUE(d.waitFor("host unreachable")) << d.screenText();
  // The server answers now: the stand-in reads its scenario on every run.
  std::filesystem::copy_file(scenarioFile("upgrade_2023_8_11"), scenario,
                             std::filesystem::copy_options::overwrite_existing);
  // Retrying returns to the hostname step with the earlier answer filled in; it does not rerun
  // discovery at once.
  d.press("ctrl+r");
  ASSERT_TRUE(d.waitFor("Enter the hostname of your primary server:")) << d.screenText();
  EXPECT_TRUE(d.waitFor("qx1.example.test")) << d.screenText();
  d.press("enter");
  ASSERT_TRUE(d.waitFor("[*] No, authentication is not required."));  // the stored answer
  d.press("enter");
  ASSERT_TRUE(d.waitFor("Currently installed QX version: 2023.8.11", std::chrono::seconds(10))) << d.screenText();
  // The two summary plans are the failed one and the retry, with no other plan in between.
  EXPECT_EQ(plans(), (std::vector<std::string>{"installer::get_infra_summary", "installer::get_infra_summary"}));
  std::vector<std::string> records;
  for (const auto& entry : std::filesystem::directory_iterator(work_ / "data")) {
    const auto name = entry.path().filename().string();
    // The name is cut just past "upgrade_". For "fail_upgrade_20240501_093017.json", find gives 5,
    // plus 8 is 13, which keeps "fail_upgrade_".
    records.push_back(name.substr(0, name.find("upgrade_") + 8));
  }
  // Directory order is unspecified, so the names are sorted first. Exactly one failure and one
  // success record are expected, whatever follows the prefix.
  std::sort(records.begin(), records.end());
  EXPECT_EQ(records, (std::vector<std::string>{"fail_upgrade_", "success_upgrade_"}));
  EXPECT_EQ(leave(d), 0);
}

TEST_F(UpgradeWalkTest, AFailedUpgradeRetriedWithTheSecondChoiceKeepsTheDiscovery) {
  PtyDriver d(wizard("upgrade_fails"));
  walkToDiscovery(d);
  ASSERT_TRUE(d.waitFor("Current installation details were retrieved successfully.", std::chrono::seconds(10)));
  d.press("enter");
  runFromVersion(d, "Your upgrade is incomplete.");
  EXPECT_TRUE(d.waitFor("Failed service configuration")) << d.screenText();
  d.press("ctrl+r");
  ASSERT_TRUE(d.waitFor("Retry upgrade")) << d.screenText();
  // On the retry choice list, down then enter picks the second entry, which goes back to the
  // version step instead of rerunning at once.
  d.press("down");
  d.press("enter");
  ASSERT_TRUE(d.waitFor("Which QX version do you want to upgrade to?")) << d.screenText();
  d.press("enter");
  ASSERT_TRUE(d.waitFor("Upgrade - Upgrade method"));
  d.press("enter");
  // The review still shows the discovered version and server, so discovery was not repeated.
  ASSERT_TRUE(d.waitFor("Quarion installed version: 2023.8.11")) << d.screenText();
  EXPECT_TRUE(d.waitFor("Primary server: qx1.example.test")) << d.screenText();
  EXPECT_EQ(leave(d), 0);
  // Leaving from the review starts no second run: one summary and one upgrade.
  EXPECT_EQ(plans(), (std::vector<std::string>{"installer::get_infra_summary", "qxadm::upgrade"}));
}

}  // namespace
}  // namespace otx::testing
