// The runner's whole lifetime: the order of its lines whatever our pace, what
// this process does with signals during a run, and with processes the runner
// leaves behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "runner/exec_sarvik.h"
#include "runner/exec_sarvik_test_util.h"
#include "runner/live_runs.h"

namespace otx::runner {
namespace {

using ::testing::ElementsAre;
using namespace otx::runner::testing;

class RunnerLifetime : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir.path() / "project");
    hooks.workdir = [p = (dir.path() / "project").string()]() -> Result<std::string> { return p; };
  }
  void useRunner(const std::string& body) {
    auto program = dir.script("sarvik", body);
    hooks.program = [program] { return program; };
  }
  // True while any process of the group `pgid` still lives after a generous
  // deadline. A signal takes a moment to end a process, and an orphan that
  // has ended stays a zombie until whoever adopted it reaps it: neither
  // counts as surviving.
  static bool groupAlive(const std::string& pgid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (liveMembers(pgid) > 0) {
      if (std::chrono::steady_clock::now() >= deadline) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Processes of the group that are not zombies, read from /proc.
  static int liveMembers(const std::string& pgid) {
    int live = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
      std::ifstream in(e.path() / "stat");
      std::string stat;
      if (!std::getline(in, stat)) continue;
      // pid (comm) state ppid pgrp ...: comm may hold spaces, so read after its ')'.
      std::istringstream rest(stat.substr(stat.rfind(')') + 1));
      std::string state, ppid, pgrp;
      rest >> state >> ppid >> pgrp;
      if (pgrp == pgid && state != "Z") ++live;
    }
    return live;
  }

  ExecSarvikHooks hooks = ExecSarvikHooks::real();
  TempDir dir;
};

// Lines of the two streams keep the order in which they were written, with no
// pause between them, even while nobody takes them: the test takes nothing
// until the stand-in has written every line.
TEST_F(RunnerLifetime, LinesOfBothStreamsArriveInTheOrderWrittenWhateverTheConsumersPace) {
  constexpr int kLines = 200;
  const std::string done = (dir.path() / "done").string();
  useRunner("exec python3 - <<'PY'\n"
            "import os\n"
            "for i in range(" + std::to_string(kLines) + "):\n"
            "    os.write(1 + i % 2, b'line %d\\n' % i)\n"
            "open('" + done + "', 'w').close()\n"
            "PY\n");
  auto run = execSarvikCommand({"plan"}, hooks);
  ASSERT_TRUE(run);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(done) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(fs::exists(done)) << "the stand-in never finished";
  auto got = drain(*run);
  std::vector<std::string> written;
  for (int i = 0; i < kLines; ++i) written.push_back("line " + std::to_string(i));
  EXPECT_EQ(got.lines, written);
  EXPECT_EQ(got.status, 0);
}

TEST_F(RunnerLifetime, AProcessLeftHoldingTheOutputIsNotWaitedFor) {
  const std::string pidFile = (dir.path() / "left").string();
  useRunner("echo started\n(sleep 30; echo late) &\necho $! > '" + pidFile + "'\necho done\nexit 3\n");
  auto run = execSarvikCommand({"plan"}, hooks);
  ASSERT_TRUE(run);
  auto got = drain(*run);
  EXPECT_THAT(got.lines, ElementsAre("started", "done")) << "the run ends with the runner, not 30 s later";
  EXPECT_EQ(got.status, 3);
  (void)std::system(("kill " + dir.read("left") + " 2>/dev/null").c_str());
}

TEST_F(RunnerLifetime, ASignalToUsReachesTheRunnersGroupAndNoneOfItSurvives) {
  struct Case {
    const char* name;
    const char* trap;  // what the runner does with SIGTERM
    int status;
  };
  const Case cases[] = {
      {"runner ends on the signal", "", 128 + SIGTERM},
      {"runner ignores it and is killed after the grace", "trap '' TERM\n", 128 + SIGKILL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string groupFile = (dir.path() / "group").string();
    useRunner(std::string(c.trap) + "echo $$ > '" + groupFile + "'\nsleep 60 &\necho started\nwait\n");
    auto run = execSarvikCommand({"plan"}, hooks);
    ASSERT_TRUE(run);
    auto first = run->output->receive();
    ASSERT_EQ(first, "started");
    std::raise(SIGTERM);
    auto rest = drain(*run);
    EXPECT_EQ(rest.status, c.status);
    std::string pgid = dir.read("group");
    pgid.erase(pgid.find_last_not_of('\n') + 1);
    EXPECT_FALSE(groupAlive(pgid)) << "no process of the runner's group outlives the run";
  }
}

// What the program's exit does with runs still going (the operator leaves the
// wizard mid-run): asked to terminate, then killed when it will not.
TEST_F(RunnerLifetime, RunsStillGoingEndWithTheProgram) {
  struct Case {
    const char* name;
    const char* trap;
    int status;
  };
  const Case cases[] = {
      {"runner ends on the request", "", 128 + SIGTERM},
      {"runner ignores it and is killed", "trap '' TERM\n", 128 + SIGKILL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string groupFile = (dir.path() / "group").string();
    useRunner(std::string(c.trap) + "echo $$ > '" + groupFile + "'\nsleep 60 &\necho started\nwait\n");
    auto run = execSarvikCommand({"plan"}, hooks);
    ASSERT_TRUE(run);
    ASSERT_EQ(run->output->receive(), "started");
    endLiveRuns(std::chrono::milliseconds(200));
    auto rest = drain(*run);
    EXPECT_EQ(rest.status, c.status);
    std::string pgid = dir.read("group");
    pgid.erase(pgid.find_last_not_of('\n') + 1);
    EXPECT_FALSE(groupAlive(pgid));
  }
  endLiveRuns();  // with nothing running: returns at once
}

}  // namespace
}  // namespace otx::runner
