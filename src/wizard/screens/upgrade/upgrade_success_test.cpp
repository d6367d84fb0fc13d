/*
 * Checks the upgrade success screen headlessly, once for each pair of start and target versions.
 * Each case checks the rendered text and the key line, then drives keys and inspects the subscreen
 * messages delivered so far.
 */
#include <gtest/gtest.h>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/screens/entry/final_screen.h"
#include "wizard/screens/screen_test_util.h"
#include "wizard/screens/upgrade/upgrade_success.h"
#include "wizard/screens/upgrade/vrenk_warning.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using testing::shows;

using UpgradeSuccessTest = testing::ScreenTest;

// Fixed paths and host, so only the two versions vary between cases.
UpgradeSuccessInfo upgraded(std::string from, std::string to) {
  return {.logFilePath = "/w/OTXLog_1.log",
          .paramsFilePath = "/w/data/success_upgrade_20260101_120000.json",
          .primaryHostname = "qx1.example.test",
          .currentVersion = std::move(from),
          .upgradeVersion = std::move(to)};
}

TEST_F(UpgradeSuccessTest, TheHostKeyHintShowsOnlyAcrossTheReleaseYetTheWarningAlwaysOpens) {
  struct Case {
    const char* from;
    const char* to;
    bool hint;
  };
  // The first start version should bring the hint, while a later start and an unparsable "unknown"
  // should not.
  const Case cases[] = {{"2023.2.0", "2025.11.3", true},
                        {"2023.8.11", "2025.11.3", false},
                        {"unknown", "2025.11.3", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    Headless<UpgradeSuccess> h{UpgradeSuccess(upgraded(c.from, c.to))};
    h.init();
    const auto v = h.view();
    EXPECT_TRUE(shows(v, "Progress: 100%"));
    EXPECT_TRUE(shows(v, "✅ You successfully upgraded Quarion!"));
    EXPECT_TRUE(shows(v, "access the QX console at https://qx1.example.test"));
    EXPECT_TRUE(shows(v, "The upgrade log file is located here: /w/OTXLog_1.log"));
    EXPECT_TRUE(shows(v, "/w/data/success_upgrade_20260101_120000.json"));
    // The hint paragraph and the two-entry key line appear together or not at all.
    EXPECT_EQ(shows(v, "Press CTRL+W to review important information"), c.hint);
    EXPECT_EQ(shows(v, "ENTER: continue | CTRL+W: Warning"), c.hint);
    EXPECT_TRUE(shows(v, "ENTER: continue"));
    // Keys that match no control must not push anything.
    h.key("ctrl+b").key("esc");
    EXPECT_TRUE(h.deliveredOf<GotoSubscreenMsg>().empty());
    // CTRL+W opens the warning even in cases without the hint, through the hidden binding.
    h.key("ctrl+w");
    auto pushed = h.deliveredOf<GotoSubscreenMsg>();
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_NE(pushed[0].subscreen.as<VrenkWarning>(), nullptr);
    // `deliveredOf` returns everything delivered so far, so ENTER makes the list two long with the
    // final screen second.
    h.key("enter");
    pushed = h.deliveredOf<GotoSubscreenMsg>();
    ASSERT_EQ(pushed.size(), 2u);
    ASSERT_NE(pushed[1].subscreen.as<FinalScreen>(), nullptr);
    EXPECT_TRUE(shows(pushed[1].subscreen.view(), "Upgrade - Review and upgrade"));
  }
}

}  // namespace
}  // namespace otx::wizard
