// A failed install and both ways on from its failure screen: reviewing the
// answers (kept) and running again, then starting afresh (forgotten).

#include "install_run_fixture.h"

namespace {

using otx::testing::InstallRunTest;
using otx::testing::PtyDriver;

TEST_F(InstallRunTest, AFailureCanBeRetriedWithTheAnswersKeptOrFromScratch) {
  PtyDriver d(wizard("failure"));
  ASSERT_NO_FATAL_FAILURE(walkToTheRun(d));
  ASSERT_TRUE(d.waitFor("Your installation is incomplete.", std::chrono::seconds(15))) << d.screenText();
  EXPECT_TRUE(d.waitFor("Progress: Interrupted")) << d.screenText();
  EXPECT_TRUE(d.waitFor("did not complete on qx1.example.com")) << d.screenText();
  ASSERT_EQ(records().size(), 1u);
  EXPECT_TRUE(records()[0].starts_with("fail_install_"));

  // Review: every answer is still there, and the run starts again.
  d.press("ctrl+r");
  ASSERT_TRUE(d.waitFor("Do you want to clear the installation setup details")) << d.screenText();
  d.press("down");
  d.press("enter");
  ASSERT_NO_FATAL_FAILURE(walkFromTheVersion(d, false));
  ASSERT_TRUE(d.waitFor("Your installation is incomplete.", std::chrono::seconds(15))) << d.screenText();
  auto calls = journal();
  ASSERT_EQ(calls.size(), 2u);
  // The second run had the same answers: user, host and password.
  EXPECT_EQ(calls[1]["argv"][7], "admin");
  EXPECT_EQ(calls[1]["secret_sha256"]["--password"], calls[0]["secret_sha256"]["--password"]);
  EXPECT_NE(calls[1]["secret_sha256"]["console_password"], calls[0]["secret_sha256"]["console_password"]);

  // Afresh: the first step, nothing chosen.
  d.press("ctrl+r");
  ASSERT_TRUE(d.waitFor("Do you want to clear the installation setup details")) << d.screenText();
  d.press("enter");
  ASSERT_TRUE(d.waitFor("Install - Managing nodes")) << d.screenText();
  ASSERT_NO_FATAL_FAILURE(walkFromTheFirstStep(d));
  ASSERT_TRUE(d.waitFor("Your installation is incomplete.", std::chrono::seconds(15))) << d.screenText();
  calls = journal();
  ASSERT_EQ(calls.size(), 3u);
  // The three runs logged into the one log file.
  int logs = 0;
  for (const auto& e : std::filesystem::directory_iterator(work_)) {
    logs += e.path().filename().string().starts_with("OTXLog_") ? 1 : 0;
  }
  EXPECT_EQ(logs, 1);

  EXPECT_EQ(leave(d), 0);
}

}  // namespace
