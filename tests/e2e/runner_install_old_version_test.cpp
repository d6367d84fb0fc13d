// A runner of an unsupported version on PATH: the runner installation step
// shows, and "No" names the version found instead of moving on.

#include <fstream>

#include "runner_install_wizard.h"

namespace otx::testing {
namespace {

TEST_F(RunnerInstallWizard, AnOldRunnerIsNamedWhenTheOperatorDeclines) {
  std::ofstream(work_ / "old.json") << R"({"version": "3.10.0"})";
  auto options = wizard(runner::testing::packageFixture().packageName);
  for (auto& [name, value] : options.env) {
    if (name == "PATH") value = envOr("OTX_SOURCE_DIR", ".") + "/tools/sarvik-sim:/usr/bin:/bin";
  }
  options.env.push_back({"SARVIK_SIM_SCENARIO", (work_ / "old.json").string()});
  PtyDriver d(options);
  upToTheRunnerChoice(d);
  d.press("down");
  ASSERT_TRUE(d.waitFor("[*] No, I will resume my QX installation")) << d.screenText();
  d.press("enter");
  ASSERT_TRUE(d.waitFor("- Sarvik version installed on this machine, 3.10.0 is not supported.")) << d.screenText();
  EXPECT_TRUE(d.waitFor("Please install a supported version of Sarvik before continuing."));
  EXPECT_TRUE(d.waitFor("Upgrade - Install Tolvane Sarvik")) << d.screenText();
  leaveWithCtrlC(d);
}

}  // namespace
}  // namespace otx::testing
