// A whole install in the terminal against the stand-in: every step answered,
// the run shown live, the success screen, the closing screen and out.

#include "install_run_fixture.h"

namespace {

using otx::testing::InstallRunTest;
using otx::testing::PtyDriver;

TEST_F(InstallRunTest, AFullInstallEndsOnTheSuccessScreenAndLeavesItsRecordAndLog) {
  PtyDriver d(wizard("slow"));
  ASSERT_NO_FATAL_FAILURE(walkToTheRun(d));
  ASSERT_TRUE(d.waitFor("Installing Quarion...", std::chrono::seconds(10))) << d.screenText();
  EXPECT_NE(d.screenText().find("Progress: 98%"), std::string::npos);
  ASSERT_TRUE(d.waitFor("🔨 Starting preflight checks", std::chrono::seconds(10))) << d.screenText();
  ASSERT_TRUE(d.waitFor("You successfully installed Quarion!", std::chrono::seconds(30))) << d.screenText();
  const std::string screen = d.screenText();
  EXPECT_NE(screen.find("https://qx1.example.com"), std::string::npos) << screen;

  const auto names = records();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with("success_install_")) << names[0];
  // The record keeps the password sealed; the runner had it in the document.
  const std::string record = read("data/" + names[0]);
  EXPECT_NE(record.find("console_password_encrypted"), std::string::npos);
  const auto calls = journal();
  ASSERT_EQ(calls.size(), 1u);
  const auto argv = calls[0]["argv"].get<std::vector<std::string>>();
  ASSERT_EQ(argv.size(), 10u);
  EXPECT_EQ(argv[3], "qxadm::install");
  EXPECT_EQ(std::vector<std::string>(argv.begin() + 6, argv.end()),
            (std::vector<std::string>{"--user", "admin", "--password", "********"}));
  EXPECT_TRUE(calls[0]["secret_sha256"].contains("console_password"));
  EXPECT_TRUE(calls[0]["cwd"].get<std::string>().ends_with("/.SProject"));

  // Every runner line reached the log, in order, and no secret did.
  std::string logName;
  for (const auto& e : std::filesystem::directory_iterator(work_)) {
    if (e.path().filename().string().starts_with("OTXLog_")) logName = e.path().filename();
  }
  ASSERT_FALSE(logName.empty());
  const std::string log = read(logName);
  const auto first = log.find("Starting preflight checks");
  const auto last = log.find("Finished", first);
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_NE(last, std::string::npos);
  EXPECT_EQ(log.find("Pw-e2e-1234"), std::string::npos);

  d.press("enter");
  ASSERT_TRUE(d.waitFor("Press CTRL+E to exit")) << d.screenText();
  d.press("ctrl+e");
  EXPECT_EQ(d.waitExit(), 0);
  EXPECT_FALSE(d.screen().altScreen());
  EXPECT_TRUE(d.terminalCooked());
}

}  // namespace
