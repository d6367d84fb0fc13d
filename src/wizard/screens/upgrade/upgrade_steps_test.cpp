// The upgrade steps on the real upgrade table, driven through the engine with
// the real upgrade and SSH screens and stand-ins for the others (the discovery
// stand-in stores what a discovery would have found).

#include <gtest/gtest.h>

#include <set>

#include "support/headless.h"
#include "wizard/main_model.h"
#include "wizard/messages.h"
#include "wizard/probe_screen_test_util.h"
#include "wizard/screens/screen_set.h"
#include "wizard/screens/upgrade/discovery_outcome.h"
#include "wizard/toolkit/layout.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {
namespace {

using Driver = otx::testing::Headless<MainModel>;
using enum ScreenId;

// Builds the main model on the real workflow table. The listed ids get their real screens; every
// other id gets a probe whose view is its label, so a test knows where it stands by comparing the
// whole view.
MainModel wizardWithUpgradeScreens() {
  const std::set<ScreenId> real = {kUpgradePrimaryServer, kSshAccessChoice, kSshUser,        kSshCredentials,
                                   kConversionRequired,   kConfirmConvert,  kCurrentInstall, kContinueUpgrade};
  auto screens = stepScreens();
  auto source = [real, screens](ScreenId id, Mode mode) -> std::optional<tea::Model> {
    if (real.contains(id)) return screens(id, mode);
    return testing::probe("stand-in " + std::to_string(static_cast<int>(id)));
  };
  // runnerUnusable always answers false, so that condition never changes the path.
  ConditionHooks hooks{.runnerUnusable = [] { return false; }};
  EntryScreens entry{.choice = [] { return testing::probe("choice"); },
                     .exitWarning = [] { return testing::probe("warning"); },
                     .sessionList = [] { return testing::probe("sessions"); }};
  return MainModel(std::make_shared<WorkflowTable>(buildWorkflows(source, hooks)), entry);
}

bool shows(const Driver& d, const std::string& text) { return d.view().find(text) != std::string::npos; }
std::string standIn(ScreenId id) { return "stand-in " + std::to_string(static_cast<int>(id)); }

class UpgradeStepsTest : public ::testing::Test {
 protected:
  // Screens lay out against a 100 by 30 terminal. TearDown resets the noted size so later tests do
  // not inherit it.
  void SetUp() override { noteTerminalSize(100, 30); }
  void TearDown() override { noteTerminalSize(0, 0); }

  // From the first step to the discovery, which "finds" `found`.
  static void walkToDiscovery(Driver& d, const runner::InfraSummary& found) {
    d.init().send(SetWorkflowMsg{kUpgradeWorkflow});
    EXPECT_TRUE(shows(d, "Upgrade - Primary server")) << d.view();
    // Enter saves the host and moves on. On the SSH screen, Down and Enter pick the second option,
    // which here leads straight to the probe for kFetchInstallDetails.
    d.type("qx1.example.test").key("enter");
    EXPECT_TRUE(shows(d, "Upgrade - SSH credentials")) << d.view();
    d.key("down").key("enter");
    ASSERT_EQ(d.view(), standIn(kFetchInstallDetails));
    // Stores what a discovery of `found` would save, as if it had run; the next Enter moves past
    // discovery.
    d.send(SaveDataMsg{discoveredValues(found, "qx1.example.test")});
  }
};

// convertRequired picks the branch after discovery: the current-installation screen, or the
// conversion screens.
runner::InfraSummary found(bool convert) {
  runner::InfraSummary s;
  s.qxVersion = "2023.8.11";
  s.primaryHost = "qx1.example.test";
  s.compilers = {"c1.example.test"};
  s.convertRequired = convert;
  return s;
}

TEST_F(UpgradeStepsTest, WithoutConversionTheDiscoveredInstallationLeadsToTheVersion) {
  Driver d(wizardWithUpgradeScreens());
  walkToDiscovery(d, found(false));
  // Step numbers are compared against discovery's number, so the tests do not depend on how many
  // steps come before it.
  const int discoveryStep = d.model().currentStepNumber();
  d.key("enter");
  EXPECT_TRUE(shows(d, "Currently installed QX version: 2023.8.11")) << d.view();
  EXPECT_TRUE(shows(d, "Compilers: c1.example.test"));
  EXPECT_EQ(d.model().currentStepNumber(), discoveryStep + 1);
  d.key("enter");
  EXPECT_EQ(d.view(), standIn(kVersion));
  EXPECT_EQ(d.model().currentStepNumber(), discoveryStep + 2);
}

TEST_F(UpgradeStepsTest, AConversionPassesItsScreensWithoutCountingThem) {
  Driver d(wizardWithUpgradeScreens());
  walkToDiscovery(d, found(true));
  const int discoveryStep = d.model().currentStepNumber();
  d.key("enter");
  EXPECT_TRUE(shows(d, "Upgrade - Installation conversion required")) << d.view();
  EXPECT_TRUE(shows(d, "Compilers: c1.example.test"));
  // The conversion question leaves the step count where it was, unlike the current-installation
  // screen in the other branch.
  EXPECT_EQ(d.model().currentStepNumber(), discoveryStep);
  d.key("enter");
  EXPECT_TRUE(shows(d, "type CONVERT and press ENTER")) << d.view();
  // Lowercase "convert" is refused; only the exact word CONVERT confirms.
  d.key("tab").type("convert").key("enter");
  EXPECT_TRUE(shows(d, "- You must type CONVERT"));
  d.key("ctrl+b");  // back to the question, and forward again
  EXPECT_TRUE(shows(d, "Would you like to convert your QX installation?"));
  d.key("enter").key("tab").type("CONVERT").key("enter");
  EXPECT_EQ(d.view(), standIn(kConvertProgress));
  d.key("enter");
  EXPECT_TRUE(shows(d, "You successfully converted your installation!")) << d.view();
  d.key("enter");
  EXPECT_EQ(d.view(), standIn(kVersion));
  // The skipped current-installation step keeps its number: both branches count alike.
  EXPECT_EQ(d.model().currentStepNumber(), discoveryStep + 2);
}

// In both branches, Back from the first screen after discovery skips discovery and lands on SSH
// credentials. The typed host stays in the store and is shown again one step further back.
TEST_F(UpgradeStepsTest, BackFromTheDiscoveredInstallationReturnsToSshAccessWithValuesKept) {
  for (bool convert : {false, true}) {
    SCOPED_TRACE(convert ? "conversion required" : "no conversion");
    Driver d(wizardWithUpgradeScreens());
    walkToDiscovery(d, found(convert));
    d.key("enter").key("ctrl+b");
    EXPECT_TRUE(shows(d, "Upgrade - SSH credentials")) << d.view();
    EXPECT_EQ(readText(d.model().store(), "primary_host"), "qx1.example.test");
    d.key("ctrl+b");
    EXPECT_TRUE(shows(d, "Upgrade - Primary server"));
    EXPECT_TRUE(shows(d, "qx1.example.test"));
  }
}

}  // namespace
}  // namespace otx::wizard
