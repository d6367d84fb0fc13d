// A termination or hang-up during the run: the failure record is written at
// once, the terminal is given back, and the runner does not outlive OTX.

#include <signal.h>

#include <thread>

#include "install_run_fixture.h"

namespace {

using otx::testing::InstallRunTest;
using otx::testing::PtyDriver;

TEST_F(InstallRunTest, ASignalDuringTheRunWritesTheFailureRecordAndRestoresTheTerminal) {
  for (int signo : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signo);
    std::filesystem::remove_all(work_ / "data");
    std::filesystem::remove(work_ / "journal.jsonl");
    PtyDriver d(wizard("slow"));
    ASSERT_NO_FATAL_FAILURE(walkToTheRun(d));
    ASSERT_TRUE(d.waitFor("🔨 Starting preflight checks", std::chrono::seconds(10))) << d.screenText();
    d.signal(signo);
    d.waitExit(std::chrono::seconds(10));
    EXPECT_FALSE(d.screen().altScreen());
    EXPECT_TRUE(d.terminalCooked());
    const auto names = records();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].starts_with("fail_install_")) << names[0];
    EXPECT_NE(read("data/" + names[0]).find("qx1.example.com"), std::string::npos);
    // The runner was told as well and is gone within its grace time.
    const auto calls = journal();
    ASSERT_EQ(calls.size(), 1u);
    const int runner = calls[0]["pid"].get<int>();
    bool gone = false;
    for (int i = 0; i < 70 && !gone; ++i) {
      gone = ::kill(runner, 0) != 0;
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(gone);
  }
}

}  // namespace
