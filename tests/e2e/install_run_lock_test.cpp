// A second OTX started in a folder where a run is going on refuses at once
// and touches nothing.

#include "install_run_fixture.h"

namespace {

using otx::testing::InstallRunTest;
using otx::testing::PtyDriver;

TEST_F(InstallRunTest, ASecondOtxRefusesWhileARunHoldsTheFolder) {
  PtyDriver first(wizard("slow"));
  ASSERT_NO_FATAL_FAILURE(walkToTheRun(first));
  ASSERT_TRUE(first.waitFor("🔨 Starting preflight checks", std::chrono::seconds(10))) << first.screenText();
  const auto before = journal().size();

  PtyDriver second(wizard("success"));
  const auto status = second.waitExit(std::chrono::seconds(15));
  EXPECT_EQ(status, 1);
  EXPECT_NE(second.output().find("another OTX process"), std::string::npos) << second.output();
  EXPECT_FALSE(second.screen().altScreen());
  EXPECT_EQ(journal().size(), before);
  // Only the first run's record, written ahead of its runner: nothing of the second.
  const auto names = records();
  ASSERT_EQ(names.size(), 1u) << ::testing::PrintToString(names);
  EXPECT_TRUE(names[0].starts_with("started_install_")) << names[0];

  // The first run goes on to its end.
  ASSERT_TRUE(first.waitFor("You successfully installed Quarion!", std::chrono::seconds(30))) << first.screenText();
}

}  // namespace
