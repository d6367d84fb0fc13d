// The checks between the review and the run, in the terminal: a host that
// does not resolve fails, CTRL+B leads back to the step that named it, and a
// run started past the failure asks once more and then runs.

#include "install_run_fixture.h"

namespace {

using otx::testing::InstallRunTest;
using otx::testing::PtyDriver;

class PreflightWalkTest : public InstallRunTest {
 protected:
  PtyDriver::Options withChecks() const {
    auto o = wizard();
    for (auto& [name, value] : o.env) {
      if (name == "OTX_WIZARD_PREFLIGHT") value = "on";
    }
    // No name of the walk resolves ("qx1.example.com"): the checks end at once.
    o.env.emplace_back("OTX_PREFLIGHT_CONNECT_TIMEOUT", "2");
    return o;
  }
};

TEST_F(PreflightWalkTest, AFailedCheckLeadsBackToItsAnswerOrIsStartedPastOnlyWhenConfirmed) {
  PtyDriver d(withChecks());
  ASSERT_NO_FATAL_FAILURE(walkToTheRun(d));
  ASSERT_TRUE(d.waitFor("Install - Preflight checks")) << d.screenText();
  ASSERT_TRUE(d.waitFor("1 failed", std::chrono::seconds(30))) << d.screenText();
  std::string screen = d.screenText();
  EXPECT_NE(screen.find("DnsForward · qx1.example.com"), std::string::npos) << screen;
  EXPECT_NE(screen.find("go back to the primary server"), std::string::npos) << screen;

  d.press("enter");  // not past a failure
  d.press("ctrl+b");
  ASSERT_TRUE(d.waitFor("Enter the hostname for your primary server:")) << d.screenText();
  d.press("enter");
  ASSERT_NO_FATAL_FAILURE(step(d, "DNS", {"ctrl+n"}));
  ASSERT_NO_FATAL_FAILURE(step(d, "Install - Review and install", {"enter"}));
  ASSERT_TRUE(d.waitFor("1 failed", std::chrono::seconds(30))) << d.screenText();
  d.press("ctrl+y");
  ASSERT_TRUE(d.waitFor("although these checks failed: DnsForward (qx1.example.com)")) << d.screenText();
  d.press("y");
  ASSERT_TRUE(d.waitFor("You successfully installed Quarion!", std::chrono::seconds(30))) << d.screenText();
  EXPECT_EQ(journal().size(), 1u);  // the run, once
  d.press("enter");
  ASSERT_TRUE(d.waitFor("Press CTRL+E to exit")) << d.screenText();
  d.press("ctrl+e");
  EXPECT_EQ(d.waitExit(), 0);
  EXPECT_TRUE(d.terminalCooked());
}

}  // namespace
