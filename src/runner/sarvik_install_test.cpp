/*
 * A broken package makes only the unpack step fail with exit code 2. The folder step still passes,
 * and the steps after the failure still run, so the check step warns too.
 */
#include <gtest/gtest.h>

#include "runner/sarvik_install.h"
#include "runner/sarvik_test_servers.h"

namespace otx::runner {
namespace {

using namespace otx::runner::testing;

TEST(CommandLineInstallTest, FailingStepsAreWarnedAndTheSequenceGoesOn) {
  TempWorkdir work;
  SarvikSettings s;
  s.packageName = "broken.tar.gz";
  s.installPrefix = (work.path() / "opt").string();
  s.binDir = (work.path() / "bin").string();
  fs::copy_file(packageFixture().www / "broken.tar.gz", s.packageName);
  const auto warnings = runCommandLineInstall(s);
  std::string logged;
  for (const auto& w : warnings) logged += w + "\n";
  // The folder step needs nothing from the package and must not warn.
  EXPECT_EQ(logged.find("Error creating install folders"), std::string::npos) << logged;
  EXPECT_NE(logged.find("Error installing sarvik: exit code 2"), std::string::npos) << logged;
  // The link is still made, and the check after it fails.
  EXPECT_NE(logged.find("Error checking sarvik: "), std::string::npos) << logged;
}

}  // namespace
}  // namespace otx::runner
