// Signals during an install run: a termination, an interrupt (only `kill`
// sends one; CTRL+C is a key here) or a hang-up writes the failure record at
// once and the run goes on to its own end and record. After a hang-up the
// program ends by itself once the run has ended. A kill of OTX takes the
// runner with it, and the record written ahead of the run holds the password.

#include <signal.h>

#include <fstream>
#include <thread>

#include "base/sha256.h"
#include "install_run_fixture.h"

namespace {

using otx::testing::InstallRunTest;
using otx::testing::PtyDriver;

// Waits for `ready` while reading the terminal, so that the program never
// blocks on a full terminal meanwhile.
bool waitWhileReading(PtyDriver& d, const std::function<bool()>& ready, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    d.pump(std::chrono::milliseconds(50));
  }
  return true;
}

// A process that has ended (a zombie nobody reaped counts as gone).
bool gone(int pid) {
  if (::kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const auto close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

class InstallRunSignalTest : public InstallRunTest {
 protected:
  bool hasRecord(const std::string& prefix) const {
    for (const auto& name : records()) {
      if (name.starts_with(prefix)) return true;
    }
    return false;
  }
  // The stamp part of a record name: "fail_install_20240501_093015.json" gives "20240501_093015".
  static std::string stampOf(const std::string& name) {
    const auto at = name.find("install_") + 8;
    return name.substr(at, 15);
  }
};

TEST_F(InstallRunSignalTest, ATerminationOrInterruptWritesTheFailureRecordAndTheRunGoesOnToItsOwnRecord) {
  for (int signo : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signo);
    std::filesystem::remove_all(work_ / "data");
    std::filesystem::remove(work_ / "journal.jsonl");
    PtyDriver d(wizard("slow"));
    ASSERT_NO_FATAL_FAILURE(walkToTheRun(d));
    ASSERT_TRUE(d.waitFor("🔨 Starting preflight checks", std::chrono::seconds(10))) << d.screenText();
    d.signal(signo);
    ASSERT_TRUE(waitWhileReading(d, [&] { return hasRecord("fail_install_"); }, std::chrono::seconds(10)))
        << ::testing::PrintToString(records());
    // Still running: the runner was not told, the screen still draws.
    ASSERT_TRUE(d.waitFor("You successfully installed Quarion!", std::chrono::seconds(40))) << d.screenText();

    const auto names = records();
    ASSERT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
    EXPECT_TRUE(names[0].starts_with("fail_install_")) << names[0];
    EXPECT_TRUE(names[1].starts_with("success_install_")) << names[1];
    EXPECT_EQ(stampOf(names[0]), stampOf(names[1]));
    const auto calls = journal();
    ASSERT_EQ(calls.size(), 1u);
    for (const auto& name : names) {
      const auto record = nlohmann::json::parse(read("data/" + name));
      EXPECT_EQ(record.value("primary_host", ""), "qx1.example.com");
      EXPECT_EQ(calls[0]["secret_sha256"]["console_password"], otx::sha256Hex(record.value("console_password", "")));
    }
    d.press("enter");
    ASSERT_TRUE(d.waitFor("Press CTRL+E to exit")) << d.screenText();
    d.press("ctrl+e");
    EXPECT_EQ(d.waitExit(), 0);
    EXPECT_FALSE(d.screen().altScreen());
    EXPECT_TRUE(d.terminalCooked());
  }
}

TEST_F(InstallRunSignalTest, AfterAHangUpTheRunGoesOnLogsEveryLineWritesItsRecordAndTheProgramEnds) {
  PtyDriver d(wizard("slow"));
  ASSERT_NO_FATAL_FAILURE(walkToTheRun(d));
  ASSERT_TRUE(d.waitFor("🔨 Starting preflight checks", std::chrono::seconds(10))) << d.screenText();
  d.signal(SIGHUP);
  ASSERT_TRUE(waitWhileReading(d, [&] { return hasRecord("fail_install_"); }, std::chrono::seconds(10)));
  // Nobody is left to press a key: the program ends once the run has.
  const auto status = d.waitExit(std::chrono::seconds(40));
  ASSERT_TRUE(status.has_value()) << d.screenText();
  EXPECT_TRUE(hasRecord("success_install_")) << ::testing::PrintToString(records());
  EXPECT_FALSE(hasRecord("started_"));

  std::string logName;
  for (const auto& e : std::filesystem::directory_iterator(work_)) {
    if (e.path().filename().string().starts_with("OTXLog_")) logName = e.path().filename();
  }
  ASSERT_FALSE(logName.empty());
  const std::string log = read(logName);
  for (const char* line : {"Starting preflight checks", "qxadm::install: preflight checks on qx1.example.com",
                           "Finished package installation", "Starting cluster verification",
                           "Finished cluster verification"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
}

TEST_F(InstallRunSignalTest, AKillOfOtxEndsTheRunnerAndTheRecordWrittenAheadHoldsThePassword) {
  // A runner that would go on for ten minutes.
  const auto scenario = scenarioFile({{"qxadm::install",
                                       {{"lines",
                                         {{{"text", "Starting preflight checks"}},
                                          {{"text", "Finished preflight checks"}, {"delay_ms", 600000}}}},
                                        {"exit_code", 0}}}});
  PtyDriver d(wizard(scenario));
  ASSERT_NO_FATAL_FAILURE(walkToTheRun(d));
  ASSERT_TRUE(d.waitFor("🔨 Starting preflight checks", std::chrono::seconds(10))) << d.screenText();
  const auto calls = journal();
  ASSERT_EQ(calls.size(), 1u);
  const int runner = calls[0]["pid"].get<int>();

  // On disk while the runner runs, with the password the runner was given.
  const auto names = records();
  ASSERT_EQ(names.size(), 1u) << ::testing::PrintToString(names);
  EXPECT_TRUE(names[0].starts_with("started_install_")) << names[0];
  const auto record = nlohmann::json::parse(read("data/" + names[0]));
  EXPECT_EQ(calls[0]["secret_sha256"]["console_password"], otx::sha256Hex(record.value("console_password", "")));
  EXPECT_EQ((std::filesystem::status(work_ / "data" / names[0]).permissions() & std::filesystem::perms::all),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  ASSERT_EQ(::kill(d.pid(), SIGKILL), 0);
  d.waitExit(std::chrono::seconds(10));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!gone(runner) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const bool ended = gone(runner);
  if (!ended) ::kill(runner, SIGKILL);
  EXPECT_TRUE(ended) << "the runner outlived the killed OTX";
  EXPECT_EQ(records(), names) << "the record written ahead is what a kill leaves";

  // The folder is free again once the runner is gone.
  PtyDriver next(wizard("success"));
  EXPECT_TRUE(next.waitFor("What would you like to do?", std::chrono::seconds(15))) << next.output();
  next.press("ctrl+e");
}

}  // namespace
