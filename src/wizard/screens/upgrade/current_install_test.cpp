/*
 * Drives CurrentInstall headless. The test feeds it discovered values and checks the rendered
 * text, then presses continue, back and exit and checks the messages each one delivers.
 */
#include <gtest/gtest.h>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/screens/screen_test_util.h"
#include "wizard/screens/upgrade/current_install.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using testing::lastSave;
using testing::shows;

using CurrentInstallTest = testing::ScreenTest;

TEST_F(CurrentInstallTest, ShowsWhatWasDiscoveredAndMovesOnOrBack) {
  Headless<CurrentInstall> h{CurrentInstall()};
  // An empty replica and an empty compiler list must leave their lines out; step 3 of 6 gives 50%.
  h.init().send(ReceiveDataMsg{{{"current_version", std::string("2023.8.11")},
                                {"primary_host", std::string("qx1.example.test")},
                                {"replica_host", std::string()},
                                {"compiler_hosts", Strings{}},
                                {kToggledControlsKey, false},
                                {kCurrentStepKey, 3},
                                {kTotalStepsKey, 6}}});
  const auto v = h.view();
  EXPECT_TRUE(shows(v, "Upgrade - Current installation information"));
  EXPECT_TRUE(shows(v, "Progress: 50%"));
  EXPECT_TRUE(shows(v, "✅ Current installation details were retrieved successfully."));
  EXPECT_TRUE(shows(v, "Currently installed QX version: 2023.8.11"));
  EXPECT_TRUE(shows(v, "Primary server: qx1.example.test"));
  EXPECT_FALSE(shows(v, "replica"));
  EXPECT_FALSE(shows(v, "Compilers"));
  EXPECT_TRUE(shows(v, "Press ENTER to proceed to the next step."));

  // ctrl+k toggles the controls, and Enter then saves that flag and moves on.
  h.key("ctrl+k").key("enter");
  EXPECT_EQ(readBool(*lastSave(h), kToggledControlsKey), true);
  EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), 1u);

  // Going back both sets the workflow and opens the SSH credentials screen.
  h.key("ctrl+b");
  ASSERT_EQ(h.deliveredOf<SetWorkflowMsg>().size(), 1u);
  EXPECT_EQ(h.deliveredOf<GoToScreenMsg>().at(0).screenName, "sshcredentials");
  h.key("ctrl+e");
  EXPECT_EQ(h.deliveredOf<GoToWarningScreenMsg>().size(), 1u);
}

}  // namespace
}  // namespace otx::wizard
