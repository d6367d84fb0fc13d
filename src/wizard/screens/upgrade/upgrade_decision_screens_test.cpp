/*
 * Tests the version rules and the screens that act on them: the primary-server host field, the
 * cannot-upgrade screen with its details page, the continue question and the host-key warning.
 * Rule tests call decideUpgrade and crossesHostKeyRelease directly over tables of cases. Screen
 * tests wrap each screen in Headless, feed it data with ReceiveDataMsg and press keys. They then
 * check the rendered view, the values last saved and the messages delivered. Each case builds a
 * fresh Headless, so no state passes from one case to the next.
 */
#include <gtest/gtest.h>

#include "runner/infra_summary.h"
#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/screens/screen_test_util.h"
#include "wizard/screens/upgrade/cant_upgrade.h"
#include "wizard/screens/upgrade/continue_upgrade.h"
#include "wizard/screens/upgrade/upgrade_primary_server.h"
#include "wizard/screens/upgrade/upgrade_rules.h"
#include "wizard/screens/upgrade/vrenk_warning.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using testing::lastSave;
using testing::shows;
using testing::showsWrapped;

using UpgradeDecisionScreensTest = testing::ScreenTest;

// 2025.11.3 is the highest name here. An installation at 2025.11.3 reaches all three names and
// gets kNothingNewer, while one at 2023.8.11 is below it and gets kProceed.
const std::vector<ProductVersion> kOffered = {{"2025.11.3", "September 2026", "latest"},
                                         {"2023.8.11", "September 2026", "long-term support"},
                                         {"2021.7.9", "August 2024", "long-term support"}};

TEST(UpgradeRulesTest, TheInstalledVersionDecidesWhetherAnythingNewerIsOffered) {
  struct Case {
    std::string installed;
    std::vector<ProductVersion> offered;
    UpgradeVerdict verdict;
  };
  // In the case offering 2025.11.3 and "latest", the second name fails to parse and is skipped
  // without counting. That leaves 1 of 2 reached, so the verdict is kProceed.
  const Case cases[] = {
      {"2025.11.3", kOffered, UpgradeVerdict::kNothingNewer},  // equal counts as not newer
      {"2026.1.0", kOffered, UpgradeVerdict::kNothingNewer},
      {"2023.8.11", kOffered, UpgradeVerdict::kProceed},
      {"2025.11.3-rc.1", kOffered, UpgradeVerdict::kProceed},  // a pre-release sorts before its release
      {"2023.8.11", {}, UpgradeVerdict::kNothingNewer},
      // A name that is not a version is never reached, so it cannot block.
      {"2025.11.3", {{"2025.11.3", "", ""}, {"latest", "", ""}}, UpgradeVerdict::kProceed},
      {"", kOffered, UpgradeVerdict::kVersionUnknown},
      {"twenty-three", kOffered, UpgradeVerdict::kVersionUnknown},
      {"", {}, UpgradeVerdict::kVersionUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.installed + " against " + std::to_string(c.offered.size()));
    const auto d = decideUpgrade(c.installed, c.offered);
    EXPECT_EQ(d.verdict, c.verdict);
    // Only kVersionUnknown carries a reason; every other verdict leaves it empty.
    EXPECT_EQ(d.reason.empty(), c.verdict != UpgradeVerdict::kVersionUnknown);
  }
  // The unreadable text is quoted inside the reason, so the operator sees exactly what was
  // reported.
  EXPECT_TRUE(shows(decideUpgrade("twenty-three", kOffered).reason, "(\"twenty-three\")"));
}

TEST(UpgradeRulesTest, TheHostKeyHintNeedsAnUpgradeAcross2023_4) {
  struct Case {
    const char* from;
    const char* to;
    bool hint;
  };
  // Three traces: 2023.3.9 to 2023.4.0 starts below 2023.4.0 and ends on it, so the hint is due.
  // 2021.7.9 to 2023.3.0 stays below on both sides, so there is none. An empty target does not
  // parse, so there is none either.
  const Case cases[] = {
      {"2023.2.0", "2025.11.3", true}, {"2023.8.11", "2025.11.3", false}, {"2023.3.9", "2023.4.0", true},
      {"2023.4.0", "2025.11.3", false}, {"2021.7.9", "2023.3.0", false},  {"old", "2025.11.3", false},
      {"2023.2.0", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    EXPECT_EQ(crossesHostKeyRelease(c.from, c.to), c.hint);
  }
}

TEST_F(UpgradeDecisionScreensTest, ThePrimaryServerIsCheckedOnlyOnEnterAndKeptOnLeaving) {
  struct Case {
    const char* typed;
    const char* key;
    bool saved;
    bool error;
  };
  // Only Enter validates: "", "qx1" and the name with an empty label between dots all show the
  // error and save nothing. CTRL+B and CTRL+E leave the screen and save the typed text unchecked,
  // even "bad host", because this screen sets saveOnExit.
  const Case cases[] = {
      {"", "enter", false, true},          {"qx1", "enter", false, true},
      {"qx1..example.test", "enter", false, true}, {"qx1.example.test", "enter", true, false},
      {"qx1", "ctrl+b", true, false},      {"bad host", "ctrl+e", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + c.key);
    Headless<HostFieldScreen> h{upgradePrimaryServerScreen()};
    h.init().type(c.typed).key(c.key);
    EXPECT_TRUE(shows(h.view(), "Upgrade - Primary server"));
    EXPECT_TRUE(shows(h.view(), "Enter the hostname of your primary server:"));
    EXPECT_EQ(shows(h.view(), "- Invalid hostname"), c.error);
    ASSERT_EQ(lastSave(h).has_value(), c.saved);
    if (c.saved) {
      EXPECT_EQ(readText(*lastSave(h), "primary_host"), c.typed);
    }
  }
}

// An installation at the newest offered version with two compilers and no replica or database
// host, so the details page can be checked for lines that must stay out.
runner::InfraSummary latestInstall() {
  runner::InfraSummary s;
  s.qxVersion = "2025.11.3";
  s.primaryHost = "qx1.example.test";
  s.compilers = {"c1.test", "c2.test"};
  return s;
}

TEST_F(UpgradeDecisionScreensTest, CannotUpgradeListsTheOfferedVersionsAndShowsTheDetailsOnRequest) {
  Headless<CantUpgrade> h{CantUpgrade(latestInstall(), kOffered, "https://downloads.example.test/otx")};
  h.init().send(ReceiveDataMsg{{{kConfigKey, StringMap{{kConfigVersion, "v1.3.18"}}}, {kToggledControlsKey, false}}});
  const auto main = h.view();
  EXPECT_TRUE(shows(main, "Progress: Interrupted"));
  EXPECT_TRUE(shows(main, "❌ Unable to proceed with upgrade."));
  // One offered version is the installed one: not newer, but not older either.
  EXPECT_TRUE(showsWrapped(main, "The Quarion versions available in OTX v1.3.18 are not newer than your currently "
                                 "installed Quarion version."));
  // Each offered version is laid out as a dash line with the version, followed by an indented
  // release-date line.
  EXPECT_TRUE(shows(main, "- Version: 2021.7.9\n Release Date: August 2024\n"));
  EXPECT_TRUE(shows(main, "https://downloads.example.test/otx"));
  EXPECT_TRUE(shows(main, "CTRL+E: exit  CTRL+D: details"));

  // Back and help do nothing here: no previous-screen message is sent and the view stays the same.
  h.key("ctrl+b").key("ctrl+h");
  EXPECT_TRUE(h.deliveredOf<PrevScreenMsg>().empty());
  EXPECT_EQ(h.view(), main);

  // CTRL+D swaps in the details page. latestInstall sets no replica or database host, and no line
  // for either appears.
  h.key("ctrl+d");
  const auto details = h.view();
  EXPECT_TRUE(shows(details, "Quarion version: 2025.11.3\nConvert required: no\nPrimary host: qx1.example.test\n"
                             "Compilers: c1.test, c2.test\n"));
  EXPECT_FALSE(shows(details, "Primary replica:"));
  EXPECT_FALSE(shows(details, "Database"));
  EXPECT_TRUE(shows(details, "Press any key to return"));
  h.key("ctrl+e");  // only closes the details
  EXPECT_TRUE(h.deliveredOf<GoToWarningScreenMsg>().empty());
  EXPECT_EQ(h.view(), main);

  // CTRL+K flips the control hints and saves the new state at once, from false to true here.
  h.key("ctrl+k");
  EXPECT_EQ(readBool(*lastSave(h), kToggledControlsKey), true);
  // With the details closed, CTRL+E now asks for the exit warning, exactly once.
  h.key("ctrl+e");
  EXPECT_EQ(h.deliveredOf<GoToWarningScreenMsg>().size(), 1u);
}

// With 2026.1.0 installed, all three offered versions are lower, so the wording says "older". In
// the previous test one offered version equalled the installed one, which gave "not newer".
TEST_F(UpgradeDecisionScreensTest, CannotUpgradeSaysOlderOnlyWhenEveryOfferedVersionIsOlder) {
  runner::InfraSummary newer = latestInstall();
  newer.qxVersion = "2026.1.0";
  Headless<CantUpgrade> h{CantUpgrade(newer, kOffered, "https://downloads.example.test/otx")};
  h.init().send(ReceiveDataMsg{{{kConfigKey, StringMap{{kConfigVersion, "v1.3.18"}}}}});
  EXPECT_TRUE(showsWrapped(h.view(), "The Quarion versions available in OTX v1.3.18 are older than your currently "
                                     "installed Quarion version."))
      << h.view();
}

// Step 4 of 8 shows as 50%. Yes is preselected, so Enter alone continues. Moving down to No and
// pressing Enter quits outright, sending neither a next-screen message nor the exit warning.
// CTRL+E instead goes through the warning.
TEST_F(UpgradeDecisionScreensTest, ContinuingGoesOnAndDecliningQuitsWithoutTheWarning) {
  Headless<ContinueUpgrade> yes{ContinueUpgrade()};
  yes.init().send(ReceiveDataMsg{{{kCurrentStepKey, 4}, {kTotalStepsKey, 8}}});
  EXPECT_TRUE(shows(yes.view(), "Upgrade - Converting installation"));
  EXPECT_TRUE(shows(yes.view(), "Progress: 50%"));
  EXPECT_TRUE(shows(yes.view(), "[*] Yes, I want to upgrade now.\n[ ] No, I want to exit"));
  yes.key("enter");
  EXPECT_EQ(yes.deliveredOf<NextScreenMsg>().size(), 1u);
  EXPECT_FALSE(yes.quitRequested());

  Headless<ContinueUpgrade> no{ContinueUpgrade()};
  no.init().key("down").key("enter");
  EXPECT_TRUE(no.quitRequested());
  EXPECT_TRUE(no.deliveredOf<NextScreenMsg>().empty());
  EXPECT_TRUE(no.deliveredOf<GoToWarningScreenMsg>().empty());

  Headless<ContinueUpgrade> leave{ContinueUpgrade()};
  leave.init().send(ReceiveDataMsg{{{kToggledControlsKey, false}}}).key("ctrl+k").key("ctrl+e");
  EXPECT_EQ(readBool(*lastSave(leave), kToggledControlsKey), true);
  EXPECT_EQ(leave.deliveredOf<GoToWarningScreenMsg>().size(), 1u);
}

// This screen has no progress line and ignores Enter and CTRL+E; only Esc sends it back. A resize
// adds a screen-clear request, counted through clearRequests.
TEST_F(UpgradeDecisionScreensTest, TheHostKeyWarningReturnsOnEscOnly) {
  Headless<VrenkWarning> h{VrenkWarning()};
  h.init();
  const auto v = h.view();
  EXPECT_TRUE(shows(v, "WARNING"));
  EXPECT_FALSE(shows(v, "Progress:"));
  EXPECT_TRUE(shows(v, "Starting in QX 2023.4, SSH host key verification is required for Cadrell and vrenk."));
  EXPECT_TRUE(shows(v, "ESC: return"));
  h.key("enter").key("ctrl+e");
  EXPECT_TRUE(h.deliveredOf<PrevScreenMsg>().empty());
  EXPECT_TRUE(h.deliveredOf<GoToWarningScreenMsg>().empty());
  const int clears = h.clearRequests();
  h.resize(60, 24);
  EXPECT_GT(h.clearRequests(), clears);
  h.key("esc");
  EXPECT_EQ(h.deliveredOf<PrevScreenMsg>().size(), 1u);
}

}  // namespace
}  // namespace otx::wizard
