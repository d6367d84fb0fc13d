// No runner on PATH: the wizard downloads, checks and installs it, then moves
// past its installation steps once the new runner answers.

#include <filesystem>
#include <fstream>

#include "runner_install_wizard.h"

namespace otx::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(RunnerInstallWizard, InstallsTheRunnerAndMovesOn) {
  PtyDriver d(wizard(runner::testing::packageFixture().packageName));
  upToTheRunnerChoice(d);
  d.press("enter");
  ASSERT_TRUE(d.waitFor("Downloading Sarvik...please wait...")) << d.screenText();
  ASSERT_TRUE(d.waitUntil([](const VtScreen& s) { return s.text().find("Install Tolvane Sarvik") == std::string::npos; },
                          std::chrono::seconds(60)))
      << d.screenText();
  EXPECT_EQ(d.screenText().find("Sarvik installation failed"), std::string::npos) << d.screenText();

  // The runner answers from the folder on PATH the installation filled.
  const auto version = platform::runCollect(bin() + "/sarvik", {"--version"});
  ASSERT_TRUE(version);
  EXPECT_EQ(version->output, "4.2.0\n");

  // One log file, every line stamped and on one line.
  std::vector<fs::path> logs;
  for (const auto& e : fs::directory_iterator(work_)) {
    if (e.path().filename().string().starts_with("SarvikInstall_")) logs.push_back(e.path());
  }
  ASSERT_EQ(logs.size(), 1u);
  std::ifstream in(logs[0]);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find(" Installing Sarvik..."), std::string::npos) << lines[0];
  for (const auto& line : lines) EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;

  leaveWithCtrlC(d);
}

}  // namespace
}  // namespace otx::testing
