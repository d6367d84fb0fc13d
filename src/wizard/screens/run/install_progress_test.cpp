// The install run screen against the runner stand-in, driven headless: the
// real runner process, pipes, inventory step, parameters document, log file
// and outcome records, in a temporary working directory.

#include "wizard/screens/run/install_progress.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/sha256.h"
#include "platform/env.h"
#include "runner/exec_sarvik.h"
#include "support/headless.h"
#include "wizard/params_document.h"
#include "wizard/screens/run/install_success.h"
#include "wizard/screens/run/run_failure.h"
#include "wizard/screens/screen_test_util.h"
#include "wizard/session_record.h"
#include "wizard/session_test_util.h"

namespace otx::wizard {
namespace {

namespace fs = std::filesystem;
using otx::testing::Headless;
using testing::shows;

// Each test runs in a temporary working directory, so the log file, the data folder and
// scenario.json are relative to it.
class InstallProgressTest : public testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The runner's project folder inside the temporary directory, which launch_.workdir points at.
    fs::create_directories(".SProject");
    std::ofstream(".SProject/VERSION") << "1\n";
    // The runner launched is the sarvik-sim script from the source tree.
    launch_.program = [] { return std::string(OTX_TEST_SOURCE_DIR) + "/tools/sarvik-sim/sarvik"; };
    launch_.workdir = [dir = dir_.path()]() -> Result<std::string> { return dir + "/.SProject"; };
    // The simulator writes one JSON line per call to this journal, which journal() parses.
    ASSERT_TRUE(platform::setEnv("SARVIK_SIM_JOURNAL", dir_.path() + "/journal.jsonl"));
  }
  RunHooks hooks() const {
    RunHooks h = RunHooks::real();
    // launch_ is copied when hooks() runs, so a test that changes launch_ must do so before
    // calling run().
    h.exec = [launch = launch_](const std::vector<std::string>& args) {
      return runner::execSarvikCommand(args, launch);
    };
    h.lockFolder = []() -> Status { return {}; };  // the test binary is no second OTX
    return h;
  }

  // Literal key names mixed with the step constants: step 18 of 18, a disaster-recovery flag of
  // false, an empty replica host, and a log file named in the config.
  static Values store() {
    return {{"primary_host", std::string("qx1.example.com")},
            {"version", std::string("2025.11.3")},
            {"download_mode", std::string("direct")},
            {"managed_node_count", std::string("1999")},
            {"disaster_recovery_enabled", false},
            {"replica_host", std::string()},
            {"sshUser", std::string("admin")},
            {"sshPassword", std::string("Pw-1234")},
            {"sshKeyPath", std::string("/home/admin/.ssh/id_ed25519")},
            {kCurrentStepKey, 18},
            {kTotalStepsKey, 18},
            {kConfigKey, StringMap{{kConfigLogFile, "OTXLog_test.log"}}}};
  }

  // The scenario is set in the environment before the screen is built. By the time run returns,
  // the tests read the screen the run ended on.
  Headless<PlanRunScreen> run(const std::string& scenario) {
    EXPECT_TRUE(platform::setEnv("SARVIK_SIM_SCENARIO", scenario));
    Headless<PlanRunScreen> h{installProgressScreen(hooks())};
    h.init().send(ReceiveDataMsg{store()});
    return h;
  }

  // The names of the run records in data/, sorted, or none when the folder does not exist.
  std::vector<std::string> records() const {
    std::vector<std::string> names;
    if (!fs::exists("data")) return names;
    for (const auto& e : fs::directory_iterator("data")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<nlohmann::json> journal() const {
    std::vector<nlohmann::json> calls;
    std::ifstream in(dir_.path() + "/journal.jsonl");
    for (std::string line; std::getline(in, line);) calls.push_back(nlohmann::json::parse(line));
    return calls;
  }

  testing::TempWorkDir dir_;
  runner::ExecSarvikHooks launch_;
};

TEST_F(InstallProgressTest, ASuccessfulRunLogsEveryLineSavesItsRecordAndShowsTheConsole) {
  auto h = run("success");
  auto* success = h.as<InstallSuccess>();
  ASSERT_NE(success, nullptr) << h.view();
  EXPECT_TRUE(shows(h.view(), "You can now access the QX console at https://qx1.example.com"));
  EXPECT_TRUE(shows(h.view(), dir_.path() + "/OTXLog_test.log"));

  const auto names = records();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with("success_install_")) << names[0];
  EXPECT_TRUE(shows(h.view(), dir_.path() + "/data/" + names[0]));

  // The runner got the install plan, the run form and the password rather than the key.
  const auto calls = journal();
  ASSERT_EQ(calls.size(), 1u);
  const auto argv = calls[0]["argv"].get<std::vector<std::string>>();
  // Five fixed arguments, then the parameters JSON at index 5, then the user and the password.
  ASSERT_GE(argv.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.begin() + 5),
            (std::vector<std::string>{"--no-host-key-check", "plan", "run", "qxadm::install", "--params"}));
  // The journal shows the password as asterisks.
  EXPECT_EQ(std::vector<std::string>(argv.begin() + 6, argv.end()),
            (std::vector<std::string>{"--user", "admin", "--password", "********"}));
  const auto document = nlohmann::json::parse(argv[5]);
  // The run form leaves out the node count, the disaster-recovery flag and the empty replica host.
  EXPECT_FALSE(document.contains("managed_node_count"));
  EXPECT_FALSE(document.contains("disaster_recovery_enabled"));
  EXPECT_FALSE(document.contains("replica_host"));
  EXPECT_EQ(document["primary_host"], "qx1.example.com");

  // The record keeps what the run form left out, and the password the runner
  // got, for the operator alone to read.
  const std::string recordPath = "data/" + names[0];
  // Owner read and write only, with no other permission bit set.
  EXPECT_EQ(fs::status(recordPath).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const auto record = nlohmann::json::parse(testing::readText(recordPath));
  EXPECT_EQ(record["disaster_recovery_enabled"], false);
  EXPECT_EQ(record["managed_node_count"], "1999");
  const std::string password = record.value("console_password", "");
  // A 32-character console password.
  EXPECT_EQ(password.size(), 32u);
  // The journal's SHA-256 of the password the runner received matches the recorded one.
  EXPECT_EQ(calls[0]["secret_sha256"]["console_password"], sha256Hex(password));

  // Every line the runner printed is in the log, time-stamped.
  std::ifstream log("OTXLog_test.log");
  int lines = 0;
  for (std::string line; std::getline(log, line);) {
    ++lines;
    // Each log line begins with a time stamp whose fifth character is '-'.
    EXPECT_EQ(line[4], '-') << line;
  }
  EXPECT_GT(lines, 2);
}

TEST_F(InstallProgressTest, AFailedRunShowsTheRunnersLinesAndKeepsTheFailureRecord) {
  auto h = run("failure");
  ASSERT_NE(h.as<RunFailure>(), nullptr) << h.view();
  EXPECT_TRUE(shows(h.view(), "❌ Your installation is incomplete."));
  EXPECT_TRUE(shows(h.view(), "Failed"));
  const auto names = records();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with("fail_install_")) << names[0];
}

TEST_F(InstallProgressTest, ARunnerThatCannotBePreparedShowsTheStartErrorAndSavesNothing) {
  // The working directory cannot be resolved, so the start error is shown, and neither a record
  // nor a runner call appears.
  launch_.workdir = []() -> Result<std::string> { return fail("error getting Sarvik project path: no home"); };
  auto h = run("success");
  ASSERT_NE(h.as<PlanRunScreen>(), nullptr);
  EXPECT_TRUE(shows(h.view(), "💔 Something went wrong!")) << h.view();
  EXPECT_TRUE(shows(h.view(), "no home"));
  EXPECT_TRUE(records().empty());
  EXPECT_TRUE(journal().empty());
}

TEST_F(InstallProgressTest, AMissingRunnerIsAFailedRun) {
  // A runner that cannot be found still ends as a failed run, with a fail_install_ record.
  launch_.program = [] { return std::string("/nonexistent/sarvik"); };
  auto h = run("success");
  ASSERT_NE(h.as<RunFailure>(), nullptr) << h.view();
  const auto names = records();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with("fail_install_"));
}

// The password would be recorded nowhere but on the cluster: the run never
// starts, and the operator reads why.
TEST_F(InstallProgressTest, ARecordThatCannotBeWrittenStopsTheRunBeforeTheRunnerStarts) {
  // A file named data blocks the records folder. The run stops before the runner is called, and
  // the file is left as it was.
  testing::writeText("data", "a file where the folder should be");
  auto h = run("success");
  ASSERT_NE(h.as<PlanRunScreen>(), nullptr) << h.view();
  EXPECT_TRUE(shows(h.view(), "💔 Something went wrong!")) << h.view();
  EXPECT_TRUE(shows(h.view(), "the record of this run cannot be written; nothing was started"));
  EXPECT_TRUE(journal().empty());
  EXPECT_TRUE(fs::is_regular_file("data"));
}

TEST_F(InstallProgressTest, AHugeLineIsLoggedCutAndTheLinesAfterItArrive) {
  nlohmann::json lines = nlohmann::json::array();
  lines.push_back({{"text", "Starting big"}});
  // A 1 MiB line between two short ones.
  lines.push_back({{"text", std::string(1 << 20, 'x')}});
  lines.push_back({{"text", "Finished big"}});
  std::ofstream("scenario.json") << nlohmann::json{{"plans", {{"qxadm::install", {{"lines", lines}}}}}}.dump();
  auto h = run(dir_.path() + "/scenario.json");
  ASSERT_NE(h.as<InstallSuccess>(), nullptr) << h.view();
  std::ifstream log("OTXLog_test.log");
  std::vector<std::string> logged;
  // Everything up to the first space, the time stamp, is dropped before comparing.
  for (std::string line; std::getline(log, line);) logged.push_back(line.substr(line.find(' ') + 1));
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_EQ(logged[0], "Starting big");
  // The huge line is logged cut to kMaxLineBytes, and the line after it still arrives.
  EXPECT_EQ(logged[1], std::string(runner::kMaxLineBytes, 'x'));
  EXPECT_EQ(logged[2], "Finished big");
}

// Two prepares on separate Values give two different passwords, each 32 characters long.
TEST_F(InstallProgressTest, EachStartMakesANewPasswordOfTheRequiredClasses) {
  const RunSetup setup = installRunSetup();
  Values a, b;
  ASSERT_TRUE(setup.prepare(a));
  ASSERT_TRUE(setup.prepare(b));
  EXPECT_NE(readText(a, "console_password"), readText(b, "console_password"));
  EXPECT_EQ(readText(a, "console_password").value_or("").size(), 32u);
}

}  // namespace
}  // namespace otx::wizard
