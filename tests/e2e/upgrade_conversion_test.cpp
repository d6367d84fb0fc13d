// An installation that needs converting: the question, the summary of
// changes and the typed confirmation (lower case refused), the conversion
// run, the continue question, then the upgrade.

#include "upgrade_walk_fixture.h"

namespace otx::testing {
namespace {

TEST_F(UpgradeWalkTest, AConversionThenTheUpgrade) {
  PtyDriver d(wizard("upgrade_convert"));
  walkToDiscovery(d);
  ASSERT_TRUE(d.waitFor("Would you like to convert your QX installation?", std::chrono::seconds(10)))
      << d.screenText();
  EXPECT_TRUE(d.waitFor("Primary server replica: replica.example.test")) << d.screenText();
  d.press("enter");
  ASSERT_TRUE(d.waitFor("Carefully review the following summary of changes")) << d.screenText();
  EXPECT_TRUE(d.waitFor("Certificate modifications")) << d.screenText();
  d.press("tab");
  d.type("convert");
  d.press("enter");
  ASSERT_TRUE(d.waitFor("- You must type CONVERT and press ENTER")) << d.screenText();
  for (int i = 0; i < 7; ++i) d.press("backspace");
  d.type("CONVERT");
  d.press("enter");
  ASSERT_TRUE(d.waitFor("You successfully converted your installation!", std::chrono::seconds(15)))
      << d.screenText();
  d.press("enter");
  runFromVersion(d, "You successfully upgraded Quarion!");

  EXPECT_EQ(plans(),
            (std::vector<std::string>{"installer::get_infra_summary", "qxadm::convert", "qxadm::upgrade"}));
  EXPECT_EQ(document("qxadm::convert"), nlohmann::json::parse(R"({"primary_host":"qx1.example.test"})"));
  EXPECT_EQ(document("qxadm::upgrade")["version"], "2025.11.3");
  EXPECT_EQ(finish(d), 0);
}

}  // namespace
}  // namespace otx::testing
