// No runner on PATH and a download that fails: the failure screen with the
// reason and the log file, and CTRL+R starts the workflow again.

#include "runner_install_wizard.h"

namespace otx::testing {
namespace {

TEST_F(RunnerInstallWizard, AFailedDownloadEndsOnTheFailureScreenAndRetryRestarts) {
  struct Case {
    const char* what;
    const char* urlPath;
  };
  for (const auto& c : {Case{"no such package", "missing.tar.gz"}, Case{"bad signature", "tampered.tar.gz"}}) {
    SCOPED_TRACE(c.what);
    PtyDriver d(wizard(c.urlPath));
    upToTheRunnerChoice(d);
    d.press("enter");
    ASSERT_TRUE(d.waitFor("Sarvik installation failed.", std::chrono::seconds(60))) << d.screenText();
    ASSERT_TRUE(d.waitFor("CTRL+R: retry")) << d.screenText();
    const auto text = d.screenText();
    EXPECT_NE(text.find("Upgrade - Downloading Sarvik"), std::string::npos) << text;
    EXPECT_NE(text.find("Error downloading sarvik: Please check your internet connection and try again"),
              std::string::npos);
    EXPECT_NE(text.find("The log file is located at:"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(bin() + "/sarvik"));

    d.press("ctrl+r");
    ASSERT_TRUE(d.waitFor("Upgrade - Primary server")) << d.screenText();
    leaveWithCtrlC(d);
  }
}

}  // namespace
}  // namespace otx::testing
