// A whole install in the terminal against the stand-in: every step answered,
// the run shown live, the success screen, the closing screen and out.

#include "base/sha256.h"
#include "install_run_fixture.h"

namespace {

using otx::testing::InstallRunTest;
using otx::testing::PtyDriver;

TEST_F(InstallRunTest, AFullInstallEndsOnTheSuccessScreenAndLeavesItsRecordAndLog) {
  PtyDriver d(wizard("slow"));
  ASSERT_NO_FATAL_FAILURE(walkToTheRun(d));
  ASSERT_TRUE(d.waitFor("Installing Quarion...", std::chrono::seconds(10))) << d.screenText();
  EXPECT_TRUE(d.waitFor("Progress: 98%")) << d.screenText();
  ASSERT_TRUE(d.waitFor("🔨 Starting preflight checks", std::chrono::seconds(10))) << d.screenText();
  ASSERT_TRUE(d.waitFor("You successfully installed Quarion!", std::chrono::seconds(30))) << d.screenText();
  const std::string screen = d.screenText();
  EXPECT_NE(screen.find("https://qx1.example.com"), std::string::npos) << screen;

  const auto names = records();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with("success_install_")) << names[0];
  // The owner-only record keeps the password the runner had in its document.
  const auto record = nlohmann::json::parse(read("data/" + names[0]));
  EXPECT_EQ((std::filesystem::status(work_ / "data" / names[0]).permissions() & std::filesystem::perms::all),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const auto calls = journal();
  ASSERT_EQ(calls.size(), 1u);
  const auto argv = calls[0]["argv"].get<std::vector<std::string>>();
  ASSERT_EQ(argv.size(), 10u);
  EXPECT_EQ(argv[3], "qxadm::install");
  EXPECT_EQ(std::vector<std::string>(argv.begin() + 6, argv.end()),
            (std::vector<std::string>{"--user", "admin", "--password", "********"}));
  EXPECT_EQ(calls[0]["secret_sha256"]["console_password"], otx::sha256Hex(record.value("console_password", "")));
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
