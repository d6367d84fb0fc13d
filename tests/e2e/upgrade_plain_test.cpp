// A plain upgrade: discovery of 2023.8.11 without conversion, the version and
// method chosen, the run, and the success screen without the host-key hint.

#include "upgrade_walk_fixture.h"

namespace otx::testing {
namespace {

TEST_F(UpgradeWalkTest, APlainUpgradeEndsOnTheSuccessScreen) {
  PtyDriver d(wizard("upgrade_2023_8_11"));
  walkToDiscovery(d);
  ASSERT_TRUE(d.waitFor("Current installation details were retrieved successfully.", std::chrono::seconds(10)))
      << d.screenText();
  EXPECT_TRUE(d.waitFor("Currently installed QX version: 2023.8.11")) << d.screenText();
  EXPECT_TRUE(d.waitFor("Compilers: compiler1.example.test, compiler2.example.test"));
  EXPECT_TRUE(d.waitFor("Database server replica: db-replica.example.test"));
  d.press("enter");
  runFromVersion(d, "You successfully upgraded Quarion!");
  EXPECT_TRUE(d.waitFor("https://qx1.example.test")) << d.screenText();
  EXPECT_FALSE(shows(d, "CTRL+W"));  // 2023.8.11 is past the host-key release
  d.press("ctrl+w");                 // yet the warning opens
  ASSERT_TRUE(d.waitFor("SSH host key verification is required")) << d.screenText();
  d.press("esc");
  ASSERT_TRUE(d.waitFor("You successfully upgraded Quarion!"));

  EXPECT_EQ(plans(), (std::vector<std::string>{"installer::get_infra_summary", "qxadm::upgrade"}));
  const auto summary = calls().at(0);
  EXPECT_EQ((std::vector<std::string>(summary.begin() + 4, summary.end())),
            (std::vector<std::string>{"-t", "qx1.example.test", "--format", "json"}));
  const auto doc = document("qxadm::upgrade");
  EXPECT_EQ(doc["version"], "2025.11.3");
  EXPECT_EQ(doc["replica_host"], "replica.example.test");
  EXPECT_FALSE(doc.contains("console_password"));
  EXPECT_FALSE(doc.contains("current_version"));
  EXPECT_TRUE(std::filesystem::exists(work_ / "data"));
  EXPECT_EQ(finish(d), 0);
  EXPECT_FALSE(d.screen().altScreen());
}

}  // namespace
}  // namespace otx::testing
