/*
 * Runs execute end to end with every outside operation in Operations replaced by a lambda that
 * records its arguments in a fixture field and returns a result the test can set. Each test writes
 * a small parameters file into its own temporary directory and sends the log to a string stream.
 * It then calls run with argument lists and checks the returned Status, what each recorder saw,
 * and sometimes captured stdout or stderr. The recorders' counts show which hooks ran: the
 * dependency check, the project setup, the upgrade check, preflight, the wizard and the Enter
 * wait.
 */
#include "cli/command_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/log.h"
#include "cli/operations.h"

namespace otx::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// One recorded runAction or showAction call: the action name, the parameters file's content as
// read, and the runner args after parsing.
struct ActionCall {
  std::string action;
  std::string params;
  std::vector<std::string> runnerArgs;
};

// Runs the command tree against recorded stand-ins of every outside operation.
class CommandTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test name together give each test its own directory; TearDown
    // removes it.
    dir_ = std::filesystem::temp_directory_path() /
           ("otx-cli-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    params_ = (dir_ / "params.json").string();
    // Plan-command tests compare this exact content byte for byte, so a change here must be
    // mirrored there.
    std::ofstream(params_) << "{\n  \"primary_host\": \"x\",\n  \"version\": \"y\"\n}\n";

    auto& ops = ops_;
    // Returns actionResult_, which is success unless a test sets a failure.
    ops.runAction = [this](const std::string& a, const std::string& p,
                           const std::vector<std::string>& r) -> Status {
      calls_.push_back({a, p, r});
      return actionResult_;
    };
    ops.showAction = [this](const std::string& a, const std::string& p,
                            const std::vector<std::string>& r) -> Status {
      shown_.push_back({a, p, r});
      return {};
    };
    // Only the runner args are recorded; the number of entries shows how often the check ran.
    ops.upgradeCheck = [this](const std::string&, const std::vector<std::string>& r) -> Status {
      upgradeChecks_.push_back(r);
      return upgradeResult_;
    };
    ops.wizard = [this](const std::string& version, const std::string& logFile) -> Status {
      // The version and log file name are joined with a space, so a test can look for "v1.3.18
      // OTXLog_".
      wizardCalls_.push_back(version + " " + logFile);
      return wizardResult_;
    };
    // Each entry is one dependency check with its force flag; an empty list means the plan pre-run
    // never reached the runner check.
    ops.checkDependencies = [this](bool force) {
      forceSeen_.push_back(force);
      return runnerCheck_;
    };
    // Counts project setups; a plan command's pre-run makes one.
    ops.initialiseProject = [this]() -> Status {
      ++projectChecks_;
      return projectResult_;
    };
    ops.terminalSize = [this] { return size_; };
    ops.waitForEnter = [this] { ++enterWaits_; };
    ops.preflight = [this](const preflight::Inventory& inventory, const preflight::PreflightOptions& options) {
      preflightSeen_.push_back({inventory, options});
      return preflightResults_;
    };

    // The sink is set before initStartup, so startup and debug logging land in log_; TearDown
    // clears it with nullptr.
    log::setOutputForTests(std::make_shared<spdlog::sinks::ostream_sink_mt>(log_));
    log::initStartup();
  }

  void TearDown() override {
    log::setOutputForTests(nullptr);
    std::filesystem::remove_all(dir_);
  }

  Status run(std::vector<std::string> args) { return execute("v1.3.18", args, ops_); }

  Operations ops_;
  std::filesystem::path dir_;
  std::string params_;
  std::ostringstream log_;
  std::vector<ActionCall> calls_;
  std::vector<ActionCall> shown_;
  std::vector<std::vector<std::string>> upgradeChecks_;
  std::vector<std::string> wizardCalls_;
  std::vector<bool> forceSeen_;
  int projectChecks_ = 0;
  int enterWaits_ = 0;
  std::vector<std::pair<preflight::Inventory, preflight::PreflightOptions>> preflightSeen_;
  preflight::CheckResults preflightResults_;
  // 120x40 is above the 100x30 minimum, so the wizard shows no tip unless a test shrinks it.
  std::pair<int, int> size_{120, 40};
  // The runner counts as present by default, so plan commands reach their actions.
  RunnerCheck runnerCheck_ = RunnerCheck::kUsable;
  Status actionResult_;
  Status upgradeResult_;
  Status wizardResult_;
  Status projectResult_;
};

TEST_F(CommandTreeTest, PlanCommandsPassFileAndRunnerFlags) {
  const std::pair<std::string, std::string> commands[] = {
      {"backup", "backup"}, {"convert", "convert"}, {"install", "install"}, {"restore", "restore"}};
  for (const auto& [command, action] : commands) {
    calls_.clear();
    // The second file name is not read, since the content compared is the first file's. "-b
    // user=admin" arrives as "--user admin" and "--sarvik-arg=no-ssl" as "--no-ssl".
    ASSERT_TRUE(run({command, params_, "ignored.json", "-b", "user=admin", "--sarvik-arg=no-ssl"}))
        << command;
    ASSERT_EQ(calls_.size(), 1u) << command;
    EXPECT_EQ(calls_[0].action, action);
    EXPECT_EQ(calls_[0].params, "{\n  \"primary_host\": \"x\",\n  \"version\": \"y\"\n}\n");
    EXPECT_THAT(calls_[0].runnerArgs, ElementsAre("--user", "admin", "--no-ssl"));
  }
  // Each of the four commands made one project setup and one dependency check without force.
  EXPECT_EQ(projectChecks_, 4);
  EXPECT_THAT(forceSeen_, ElementsAre(false, false, false, false));
}

TEST_F(CommandTreeTest, PersistentFlagsMayStandBeforeTheCommand) {
  // Root flags are accepted before the command name as well as after it.
  ASSERT_TRUE(run({"-b", "log-level=debug", "--force-sarvik", "install", params_}));
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_THAT(calls_[0].runnerArgs, ElementsAre("--log-level", "debug"));
  EXPECT_THAT(forceSeen_, ElementsAre(true));
}

TEST_F(CommandTreeTest, ParametersFileErrors) {
  std::filesystem::create_directories(dir_ / "folder");
  // "-d" is taken as the debug flag, not a file name, so install sees no positional and reports no
  // arguments.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"install"}, "no arguments provided"},
      {{"install", (dir_ / "missing.json").string()}, "file does not exist"},
      {{"install", (dir_ / "folder").string()}, "error reading file"},
      {{"install", "-d"}, "no arguments provided"},
  };
  for (const auto& [args, inner] : cases) {
    auto st = run(args);
    ASSERT_FALSE(st) << args.back();
    // The message is exactly the wrapper prefix and the inner error, with nothing in between.
    EXPECT_EQ(st.error().message(), "there was an error while executing cli command: " + inner);
  }
  EXPECT_THAT(calls_, IsEmpty());
}

TEST_F(CommandTreeTest, ParserErrorsStopBeforeAnyHook) {
  // An unknown flag, a misspelled command and -b without a value all fail in the parser, before
  // any hook runs.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"install", "--bogus", params_}, {"instal", params_}, {"install", "-b"}}) {
    auto st = run(args);
    ASSERT_FALSE(st) << args[1];
    EXPECT_THAT(st.error().message(), HasSubstr("there was an error while executing cli command: "));
  }
  EXPECT_EQ(projectChecks_, 0);
  EXPECT_THAT(calls_, IsEmpty());
}

TEST_F(CommandTreeTest, MissingRunnerEndsWithoutRunningTheCommandAndSaysWhetherAnythingWasInstalled) {
  runnerCheck_ = RunnerCheck::kInstalled;
  // The runner was just installed: no command runs, and the status is still success.
  EXPECT_TRUE(run({"backup", params_})) << "installed as the operator asked: status 0";
  runnerCheck_ = RunnerCheck::kMissing;
  auto st = run({"backup", params_});
  ASSERT_FALSE(st) << "nothing ran and nothing was installed: status 1";
  // isError finds kSarvikNotInstalled inside the wrapped error; neither run reached the action or
  // the project setup.
  EXPECT_TRUE(isError(st.error(), kSarvikNotInstalled));
  EXPECT_THAT(calls_, IsEmpty());
  EXPECT_EQ(projectChecks_, 0);
}

TEST_F(CommandTreeTest, RunnerFlagsReachTheRunnerInTheShapeWritten) {
  // "-b=" is split into "-b" and its value. "-b =x" yields no runner args. "--sarvik-arg=" is an
  // empty value that adds nothing, and the next -b still applies.
  const struct {
    std::vector<std::string> flags;
    std::vector<std::string> runnerArgs;
  } cases[] = {
      {{"-b=user=admin"}, {"--user", "admin"}},
      {{"-b=no-ssl"}, {"--no-ssl"}},
      {{"-b", "=x"}, {}},
      {{"--sarvik-arg=", "-b", "user=x"}, {"--user", "x"}},
      {{"--sarvik-arg=log-level=debug"}, {"--log-level", "debug"}},
  };
  for (const auto& c : cases) {
    calls_.clear();
    std::vector<std::string> args{"install", params_};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    ASSERT_TRUE(run(args)) << ::testing::PrintToString(c.flags);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].runnerArgs, c.runnerArgs) << ::testing::PrintToString(c.flags);
  }
}

TEST_F(CommandTreeTest, ProjectFailureIsWrappedAndStopsTheCommand) {
  projectResult_ = fail("error checking Sarvik project: boom");
  auto st = run({"install", params_});
  ASSERT_FALSE(st);
  // The pre-run adds "error initialising project: " between the command wrapper and the
  // operation's own error.
  EXPECT_EQ(st.error().message(),
            "there was an error while executing cli command: error initialising project: "
            "error checking Sarvik project: boom");
  EXPECT_THAT(calls_, IsEmpty());
}

TEST_F(CommandTreeTest, UpgradeRunsOnlyAfterThePreCheckPasses) {
  upgradeResult_ = fail("conversion required");
  auto st = run({"upgrade", params_, "-b", "user=admin"});
  ASSERT_FALSE(st);
  // A refused check runs nothing, and its text reaches the returned error.
  EXPECT_THAT(st.error().message(), HasSubstr("conversion required"));
  EXPECT_THAT(calls_, IsEmpty());

  upgradeResult_ = {};
  ASSERT_TRUE(run({"upgrade", params_, "-b", "user=admin"}));
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].action, "upgrade");
  // The check ran in both runs, and the second saw the same parsed runner args as the action.
  ASSERT_EQ(upgradeChecks_.size(), 2u);
  EXPECT_THAT(upgradeChecks_[1], ElementsAre("--user", "admin"));
  EXPECT_THAT(calls_[0].runnerArgs, ElementsAre("--user", "admin"));
}

TEST_F(CommandTreeTest, DryRunShowsEveryPlanInPlaceOfRunningItAfterTheUsualChecks) {
  for (const char* command : {"backup", "convert", "install", "restore", "upgrade"}) {
    // The dry run still makes the usual pre-run checks, so project setup and dependency checks
    // count once per command, and the upgrade check runs once for upgrade alone.
    ASSERT_TRUE(run({"--dry-run", command, params_, "-b", "user=admin"})) << command;
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_.back().action, command);
    EXPECT_THAT(shown_.back().runnerArgs, ElementsAre("--user", "admin"));
  }
  EXPECT_THAT(calls_, IsEmpty());
  EXPECT_EQ(shown_.size(), 5u);
  EXPECT_EQ(projectChecks_, 5);
  EXPECT_EQ(forceSeen_.size(), 5u);
  EXPECT_EQ(upgradeChecks_.size(), 1u);

  // A refused upgrade shows nothing, as it would run nothing.
  upgradeResult_ = fail("conversion required");
  // The refusal fails the run before showAction, so the count of shown plans stays at 5.
  EXPECT_FALSE(run({"upgrade", params_, "--dry-run"}));
  EXPECT_EQ(shown_.size(), 5u);
}

// The checks get the hosts of the file and the access of the -b flags; the
// table lists every row, and a failed check ends with an error (status 1).
TEST_F(CommandTreeTest, PreflightChecksTheFilesHostsWithTheRunnersAccessAndFailsOnAFailedCheck) {
  using preflight::Outcome;
  // One pass and one warning with no failure, so this run succeeds.
  preflightResults_ = {{"SshPort", "x", Outcome::kPass, "port 22 of 192.0.2.7 accepts connections"},
                       {"DnsReverse", "x", Outcome::kWarn, "192.0.2.7 resolves back to y.example.test"}};
  ::testing::internal::CaptureStdout();
  // Three -b flags fill the SSH access: user, private key path and port.
  ASSERT_TRUE(run({"preflight", params_, "-b", "user=admin", "-b", "private-key=/keys/id", "-b", "port=2222"}));
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(preflightSeen_.size(), 1u);
  EXPECT_EQ(preflightSeen_[0].first.hosts.front().host, "x");
  EXPECT_EQ(preflightSeen_[0].second.access.user, "admin");
  EXPECT_EQ(preflightSeen_[0].second.access.privateKeyPath, "/keys/id");
  EXPECT_EQ(preflightSeen_[0].second.access.port, 2222);
  // Captured stdout is not a terminal, so this is the file layout of the table, followed by the
  // summary line.
  EXPECT_EQ(out,
            "CHECK       HOST  RESULT  REASON\n"
            "SshPort     x     pass    port 22 of 192.0.2.7 accepts connections\n"
            "DnsReverse  x     warn    192.0.2.7 resolves back to y.example.test\n"
            "\n2 checks: 1 passed, 1 warning, 0 failed, 0 skipped\n");
  // Nothing of a plan run happens: no runner check, no project folder.
  EXPECT_THAT(forceSeen_, IsEmpty());
  // preflight only sets up logging: no runner check and no project setup.
  EXPECT_EQ(projectChecks_, 0);

  // Adding one failing row turns the same command into a failure that reports the count.
  preflightResults_.push_back({"SshPort", "z", Outcome::kFail, "port 22 of 192.0.2.8 refused the connection"});
  ::testing::internal::CaptureStdout();
  auto failed = run({"preflight", params_});
  (void)::testing::internal::GetCapturedStdout();
  ASSERT_FALSE(failed);
  EXPECT_THAT(failed.error().message(), HasSubstr("1 preflight check(s) failed"));

  // A dry run says what it would check and checks nothing.
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(run({"preflight", params_, "--dry-run"}));
  EXPECT_THAT(::testing::internal::GetCapturedStdout(), HasSubstr("Preflight would check 1 host(s)"));
  // Still 2: the dry run called no check.
  EXPECT_EQ(preflightSeen_.size(), 2u);
}

// --preflight checks before anything is written or run: a failure touches
// nothing; failures named in --ignore-preflight-errors let the plan run.
TEST_F(CommandTreeTest, InstallWithPreflightRunsNothingWhenACheckFailed) {
  using preflight::Outcome;
  // A failure under --preflight stops the plan before its pre-run, so there is no project setup
  // and no dependency check.
  preflightResults_ = {{"SshPort", "x", Outcome::kFail, "port 22 of 192.0.2.7 refused the connection"}};
  ::testing::internal::CaptureStdout();
  auto refused = run({"install", params_, "--preflight"});
  (void)::testing::internal::GetCapturedStdout();
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error().message(), HasSubstr("1 preflight check(s) failed"));
  EXPECT_THAT(calls_, IsEmpty());
  EXPECT_EQ(projectChecks_, 0);
  EXPECT_THAT(forceSeen_, IsEmpty());

  ::testing::internal::CaptureStdout();
  // Naming SshPort downgrades its failure: the table marks it and install runs.
  ASSERT_TRUE(run({"install", params_, "--preflight", "--ignore-preflight-errors=SshPort"}));
  EXPECT_THAT(::testing::internal::GetCapturedStdout(), HasSubstr("(failure ignored)"));
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].action, "install");

  // Without --preflight nothing is checked; an unknown name is refused.
  ASSERT_TRUE(run({"upgrade", params_}));
  // Still 2: without --preflight, upgrade runs no checks.
  EXPECT_EQ(preflightSeen_.size(), 2u);
  // An unknown check name is refused before the plan runs, so calls_ keeps the install and the
  // plain upgrade only.
  auto unknown = run({"upgrade", params_, "--preflight", "--ignore-preflight-errors=Bogus"});
  ASSERT_FALSE(unknown);
  EXPECT_THAT(unknown.error().message(), HasSubstr("unknown preflight check \"Bogus\""));
  EXPECT_EQ(calls_.size(), 2u);
}

TEST_F(CommandTreeTest, DryRunIsRefusedForTheWizard) {
  // --dry-run before the command, after it, or with no command at all is refused before any
  // pre-run.
  for (std::vector<std::string> args : {std::vector<std::string>{"--dry-run"},
                                        std::vector<std::string>{"--dry-run", "wizard"},
                                        std::vector<std::string>{"wizard", "--dry-run"}}) {
    auto st = run(args);
    ASSERT_FALSE(st);
    EXPECT_TRUE(isError(st.error(), kDryRunNotForWizard)) << st.error().message();
  }
  EXPECT_THAT(wizardCalls_, IsEmpty());
  EXPECT_EQ(projectChecks_, 0);
}

TEST_F(CommandTreeTest, WizardShowsTheSizeTipOnlyBelowHundredByThirty) {
  struct Case {
    std::pair<int, int> size;
    bool tip;
    std::string shown;
  };
  // Exactly 100x30 shows no tip, one row short does, and a zero or negative size counts as
  // unknown.
  const Case cases[] = {
      {{90, 40}, true, "90x40"}, {{100, 30}, false, ""}, {{100, 29}, true, "100x29"},
      {{0, 0}, false, ""},       {{-1, 40}, false, ""},
  };
  for (const auto& c : cases) {
    size_ = c.size;
    enterWaits_ = 0;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(run({"wizard"}));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(enterWaits_, c.tip ? 1 : 0) << c.shown;
    if (c.tip) {
      // Broken between words, never past the width: the same words once joined.
      std::string joined = out;
      std::replace(joined.begin(), joined.end(), '\n', ' ');
      EXPECT_THAT(joined, HasSubstr("Tip: The current dimensions of this terminal window are " + c.shown +
                                    ". For a better experience, resize to a minimum of 100x30. "));
      std::istringstream lines(out);
      for (std::string line; std::getline(lines, line);) {
        // No wrapped line is longer than the terminal's width.
        EXPECT_LE(static_cast<int>(line.size()), c.size.first) << line;
      }
    } else {
      EXPECT_THAT(out, Not(HasSubstr("Tip:")));
    }
  }
  ASSERT_FALSE(wizardCalls_.empty());
  EXPECT_THAT(wizardCalls_[0], HasSubstr("v1.3.18 OTXLog_"));
}

TEST_F(CommandTreeTest, RootAloneRunsTheWizardAndAlwaysSucceeds) {
  // The wizard's failure is dropped: running the root alone still succeeds.
  wizardResult_ = fail("wizard failed to start up");
  EXPECT_TRUE(run({}));
  EXPECT_EQ(wizardCalls_.size(), 1u);

  // Root flags are unknown to the wizard run on its own: it does not start.
  EXPECT_TRUE(run({"-d"}));
  EXPECT_EQ(wizardCalls_.size(), 1u);
  EXPECT_THAT(forceSeen_, IsEmpty());
}

TEST_F(CommandTreeTest, DebugModeEchoesEachErrorToStandardErrorExactlyOnce) {
  const auto errorLines = [](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("Error: "); at != std::string::npos; at = text.find("Error: ", at + 1)) ++n;
    return n;
  };
  // A parser error of the wizard run on its own.
  ::testing::internal::CaptureStderr();
  // The standalone wizard's parser error is printed once, without the command wrapper, and the run
  // still succeeds.
  EXPECT_TRUE(run({"-d"}));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(errorLines(err), 1u) << err;
  EXPECT_THAT(err, Not(HasSubstr("there was an error while executing cli command")));

  // A failing root pre-run.
  projectResult_ = fail("error checking Sarvik project: boom");
  ::testing::internal::CaptureStderr();
  // The root pre-run fails this time; in debug mode its error is printed once, and the run fails.
  EXPECT_FALSE(run({"-d"}));
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(errorLines(err), 1u) << err;
  EXPECT_THAT(err, HasSubstr("boom"));
}

TEST_F(CommandTreeTest, DebugModeUsesStandardLayoutForPlanCommands) {
  ASSERT_TRUE(run({"install", params_, "-d"}));
  // With -d, a plan command's pre-run turns on debug logging, which writes this line to the log.
  EXPECT_THAT(log_.str(), HasSubstr("Debug logs enabled"));
}

}  // namespace
}  // namespace otx::cli
