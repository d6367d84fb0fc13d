// An installation already at the newest offered version: the cannot-upgrade
// screen, its details, and no way on but out. A summary result that cannot be
// read ends the program with the reason in the log and the terminal restored.

#include <fstream>

#include "upgrade_walk_fixture.h"

namespace otx::testing {
namespace {

TEST_F(UpgradeWalkTest, NothingNewerStopsTheUpgrade) {
  PtyDriver d(wizard("upgrade_latest"));
  walkToDiscovery(d);
  ASSERT_TRUE(d.waitFor("Unable to proceed with upgrade.", std::chrono::seconds(10))) << d.screenText();
  EXPECT_TRUE(d.waitFor("- Version: 2021.7.9")) << d.screenText();
  EXPECT_TRUE(d.waitFor("CTRL+E: exit  CTRL+D: details")) << d.screenText();
  d.press("ctrl+b");
  d.press("ctrl+d");
  ASSERT_TRUE(d.waitFor("Quarion version: 2025.11.3")) << d.screenText();
  EXPECT_TRUE(d.waitFor("Convert required: no")) << d.screenText();
  d.press("x");
  ASSERT_TRUE(d.waitFor("Unable to proceed with upgrade."));
  EXPECT_EQ(leave(d), 0);
  EXPECT_EQ(plans(), (std::vector<std::string>{"installer::get_infra_summary"}));
}

TEST_F(UpgradeWalkTest, AnUnreadableSummaryEndsTheProgramWithItsReason) {
  for (const char* scenario : {"upgrade_summary_not_json", "upgrade_summary_two_records"}) {
    SCOPED_TRACE(scenario);
    std::filesystem::remove_all(work_);
    std::filesystem::create_directories(work_);
    PtyDriver d(wizard(scenario));
    walkToDiscovery(d);
    EXPECT_EQ(d.waitExit(std::chrono::seconds(15)).value_or(-1), 1);
    EXPECT_FALSE(d.screen().altScreen());
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(work_)) {
      if (entry.path().filename().string().starts_with("OTXLog_")) {
        std::ifstream in(entry.path());
        log.assign(std::istreambuf_iterator<char>(in), {});
      }
    }
    EXPECT_TRUE(log.find("error unmarshalling plan output JSON") != std::string::npos ||
                log.find("expected get infra summary to return a single object") != std::string::npos)
        << log;
  }
}

}  // namespace
}  // namespace otx::testing
