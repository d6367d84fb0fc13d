// Child processes on Windows, with the system's command interpreter as the
// child: output through pipes, exit codes, the job object, and the refusal
// of batch files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/process.h"

namespace otx::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST(ProcessOnWindows, CollectsOutputAndExitCodes) {
  auto echoed = runCollect("cmd.exe", {"/c", "echo hello"});
  ASSERT_TRUE(echoed) << echoed.error().message();
  EXPECT_EQ(echoed->exitCode, 0);
  EXPECT_THAT(echoed->output, HasSubstr("hello"));

  auto failed = runCollect("cmd.exe", {"/c", "exit 3"});
  ASSERT_TRUE(failed) << failed.error().message();
  EXPECT_EQ(failed->exitCode, 3);
}

TEST(ProcessOnWindows, KillGroupEndsTheJobAtOnce) {
  Process child(ProcessOptions{
      .program = "cmd.exe", .args = {"/c", "ping -n 120 127.0.0.1"}, .workdir = {}, .ownGroup = true});
  child.setStdout(OutputMode::kDiscard);
  ASSERT_TRUE(child.start());
  ASSERT_TRUE(child.killGroup());
  // Without the job's end this would wait two minutes and return 0.
  auto code = child.wait();
  ASSERT_TRUE(code) << code.error().message();
  EXPECT_NE(*code, 0);
}

TEST(ProcessOnWindows, BatchFilesAreNeverStarted) {
  std::random_device random;
  const fs::path dir = fs::temp_directory_path() / ("otx-batch-" + std::to_string(random()));
  fs::create_directories(dir);
  const fs::path script = dir / "runner.bat";
  std::ofstream(script) << "@echo started\r\n";
  auto run = runCollect(script.string(), {"a & echo injected"});
  ASSERT_FALSE(run);
  EXPECT_THAT(run.error().message(), HasSubstr("batch files are not started"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace otx::platform
