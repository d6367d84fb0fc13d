// The runner download against servers that never play fair: a chunked body
// without a length past the size cap, a body at 2 bytes a second, and an HTTP
// error while an earlier .part waits to be resumed. The failure screen keeps
// its text and adds the real reason below it, the runner installation log
// has the reason without debug mode, and no .part is left behind.

#include <fstream>
#include <sstream>

#include "runner_install_wizard.h"

namespace otx::testing {
namespace {

std::string sarvikInstallLog(const std::filesystem::path& dir) {
  std::string text;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.path().filename().string().starts_with("SarvikInstall_")) continue;
    std::ifstream in(entry.path());
    std::ostringstream all;
    all << in.rdbuf();
    text += all.str();
  }
  return text;
}

TEST_F(RunnerInstallWizard, AFailedDownloadShowsItsReasonAndLeavesNoPart) {
  const std::string name = runner::testing::packageFixture().packageName;
  struct Case {
    const char* what;
    std::string urlPath;
    std::vector<std::pair<std::string, std::string>> settings;
    std::string reason;
  };
  const Case cases[] = {
      {"chunked body past the cap", "flood/" + name, {{"OTX_SARVIK_DOWNLOAD_MAX_BYTES", "65536"}},
       "Reason: the download passed its size limit of 64 KiB"},
      {"2 bytes a second", "drip/" + name,
       {{"OTX_SARVIK_DOWNLOAD_MIN_SPEED", "1000"}, {"OTX_SARVIK_DOWNLOAD_SLOW_SECONDS", "1"}},
       "Reason: the download was slower than 1000 bytes a second for 1 second"},
      {"HTTP error with an earlier .part", "missing.tar.gz", {}, "Reason: the server answered with HTTP status 404"},
  };
  const auto part = work_ / (name + ".part");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(part) << "an earlier attempt";
    auto options = wizard(c.urlPath);
    for (const auto& setting : c.settings) options.env.push_back(setting);
    PtyDriver d(options);
    upToTheRunnerChoice(d);
    d.press("enter");
    ASSERT_TRUE(d.waitFor("Sarvik installation failed.", std::chrono::seconds(60))) << d.screenText();
    ASSERT_TRUE(d.waitFor(c.reason)) << d.screenText();
    const auto text = d.screenText();
    const auto failedAt = text.find("Error downloading sarvik: Please check your internet connection and try again");
    ASSERT_NE(failedAt, std::string::npos) << text;
    EXPECT_GT(text.find(c.reason), failedAt) << "the reason comes below the failure text";
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_FALSE(std::filesystem::exists(work_ / name));
    EXPECT_NE(sarvikInstallLog(work_).find(c.reason), std::string::npos);
    leaveWithCtrlC(d);
  }
}

}  // namespace
}  // namespace otx::testing
