// The otx binary run as an operator runs it, against the task-runner stand-in,
// in a fresh working directory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <filesystem>
#include <fstream>
#include <random>
#include <iostream>
#include <sstream>
#include <utility>

#include "platform/command_lookup.h"
#include "platform/env.h"
#include "platform/process.h"
#include "support/e2e_fixture.h"
#include "support/pty_driver.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

using otx::testing::envOr;

class OtxCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name plus a random number keep the folders of parallel or earlier runs apart;
    // removing before creating starts from empty even when a folder was left behind.
    work_ = fs::temp_directory_path() / (std::string("otx-e2e-") + info->name() + "-" +
                                         std::to_string(std::random_device{}()));
    fs::remove_all(work_);
    fs::create_directories(work_);
    const std::string sim = envOr("OTX_SOURCE_DIR", ".") + std::string("/tools/sarvik-sim");
    ASSERT_TRUE(otx::platform::setEnv("PATH", sim + ":" + envOr("PATH", "/usr/bin:/bin")));
    ASSERT_TRUE(otx::platform::setEnv("SARVIK_SIM_JOURNAL", (work_ / "journal.jsonl").string()));
    ASSERT_TRUE(otx::platform::setEnv("SARVIK_SIM_SCENARIO", "success"));
    write("params.json",
          "{\n  \"primary_host\": \"qx-primary.example\",\n  \"version\": \"2025.1.0\",\n"
          "  \"console_password\": \"Sup3r=Secret\"\n}\n");
  }
  void TearDown() override { fs::remove_all(work_); }

  void write(const std::string& name, const std::string& content) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any otx call reads the file; binary mode keeps every byte as given.
    std::ofstream(work_ / name, std::ios::binary) << content;
  }

  otx::platform::RunOutput otx(std::vector<std::string> args) {
    // Runs with the test folder as working directory; OTX_BIN overrides the binary. A launch
    // failure is recorded and turned into exit code -1 with empty output, so the caller's checks
    // fail instead of reading an error value.
    auto out = otx::platform::runCollect(envOr("OTX_BIN", "otx"), args, work_.string());
    EXPECT_TRUE(out) << (out ? "" : out.error().message());
    return out ? *out : otx::platform::RunOutput{-1, ""};
  }

  std::vector<nlohmann::json> journal() {
    // Parses each journal line on its own; a missing journal, when nothing ran, gives an empty
    // list.
    std::vector<nlohmann::json> calls;
    std::ifstream in(work_ / "journal.jsonl");
    for (std::string line; std::getline(in, line);) calls.push_back(nlohmann::json::parse(line));
    return calls;
  }

  fs::path work_;
};

// The text the tests expect before the cause when a command fails.
constexpr const char* kErrorLine = "Error executing command. Error: there was an error while executing cli command: ";

TEST_F(OtxCommandTest, InstallRunsThePlanWithCompactParametersAndFlags) {
  auto run = otx({"install", "params.json", "-b", "user=admin"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Installing Quarion with"));
  EXPECT_THAT(run.output, HasSubstr("Sarvik flags: [--user admin]"));
  EXPECT_THAT(run.output, Not(HasSubstr("Sup3r=Secret")));
  EXPECT_TRUE(fs::is_directory(work_ / ".SProject"));

  const auto calls = journal();
  // Exactly eight arguments: five fixed ones, the parameters at index 5, then the one -b flag
  // split into name and value at 6 and 7.
  ASSERT_EQ(calls.size(), 1u);
  const auto argv = calls[0]["argv"].get<std::vector<std::string>>();
  ASSERT_EQ(argv.size(), 8u);
  EXPECT_THAT(std::vector<std::string>(argv.begin(), argv.begin() + 5),
              ElementsAre("--no-host-key-check", "plan", "run", "qxadm::install", "--params"));
  // The parameters are passed compacted, with no newline or space left, and the keys keep the
  // file's order.
  EXPECT_EQ(argv[5].find_first_of("\n "), std::string::npos) << argv[5];
  EXPECT_THAT(argv[5], HasSubstr("\"primary_host\":\"qx-primary.example\",\"version\":\"2025.1.0\""));
  EXPECT_THAT(std::vector<std::string>(argv.begin() + 6, argv.end()), ElementsAre("--user", "admin"));
  // The runner runs inside the project folder.
  EXPECT_THAT(calls[0]["cwd"].get<std::string>(), HasSubstr(".SProject"));
}

TEST_F(OtxCommandTest, ValuesReachTheRunnerByteForByte) {
  // Shell syntax appears in the file and in a flag value; the pwned files would appear only if
  // something ran them through a shell.
  write("odd.json", "{\"primary_host\":\"h\",\"note\":\"a b;$(touch pwned)`x` | \\\"q\\\" é ✓\"}");
  auto run = otx({"backup", "odd.json", "-b", "label=$(touch pwned2); é"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const auto argv = journal().at(0)["argv"].get<std::vector<std::string>>();
  // The file is already compact, so the argument is its exact bytes.
  EXPECT_EQ(argv[5], "{\"primary_host\":\"h\",\"note\":\"a b;$(touch pwned)`x` | \\\"q\\\" é ✓\"}");
  EXPECT_EQ(argv[7], "$(touch pwned2); é");
  EXPECT_FALSE(fs::exists(work_ / "pwned"));
  EXPECT_FALSE(fs::exists(work_ / ".SProject" / "pwned2"));
}

TEST_F(OtxCommandTest, BadParametersFilesEndWithStatusOneAndAClearLine) {
  fs::create_directories(work_ / "folder");
  write("array.json", "[1, 2]");
  write("text.json", "this is not json");
  // Ten million x's plus the 30 bytes around them make the message's 10000030 bytes.
  write("big.json", "{\"primary_host\":\"h\",\"blob\":\"" + std::string(10'000'000, 'x') + "\"}");
  write("twice.json", "{\"version\":\"1.0.0\",\"primary_host\":\"h\",\"version\":\"2025.1.0\"}");
  write("twice-deep.json", "{\"primary_host\":\"h\",\"a\":{\"b\":{\"c\":1,\"c\":2}}}");
  // 9e999 is beyond the range of a double.
  write("overflow.json", "{\"primary_host\":\"h\",\"console_password\": 9e999}");
  // "{}" in the wide encodings, with and without a byte-order mark.
  write("utf16le.json", std::string("\xFF\xFE{\0}\0", 6));
  write("utf16be.json", std::string("\0{\0}", 4));
  write("utf32le.json", std::string("{\0\0\0}\0\0\0", 8));
  write("utf32be.json", std::string("\0\0\xFE\xFF\0\0\0{\0\0\0}", 12));
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{"install"}, std::string(kErrorLine) + "no arguments provided Exiting..."},
      {{"install", "missing.json"}, std::string(kErrorLine) + "file does not exist Exiting..."},
      {{"install", "folder"}, std::string(kErrorLine) + "error reading file Exiting..."},
      {{"install", "array.json"}, "Error params isnt a JSON: "},
      {{"install", "text.json"}, "Error params isnt a JSON: "},
      {{"install", "big.json"}, "The parameters document is too large to hand to Sarvik: 10000030 bytes"},
      {{"install", "twice.json"}, "Error params isnt a JSON: the key \"version\" appears twice\n"},
      {{"upgrade", "twice.json"}, "Error params isnt a JSON: the key \"version\" appears twice\n"},
      {{"--dry-run", "backup", "twice-deep.json"}, "Error params isnt a JSON: the key \"a.b.c\" appears twice\n"},
      {{"install", "overflow.json"}, "Error params isnt a JSON: the number at \"console_password\" is out of range\n"},
      {{"install", "utf16le.json"}, "Error params isnt a JSON: the file is UTF-16 (little-endian): save it as UTF-8"},
      {{"restore", "utf16be.json"}, "Error params isnt a JSON: the file is UTF-16 (big-endian): save it as UTF-8"},
      {{"convert", "utf32le.json"}, "Error params isnt a JSON: the file is UTF-32 (little-endian): save it as UTF-8"},
      {{"upgrade", "utf32be.json"}, "Error params isnt a JSON: the file is UTF-32 (big-endian): save it as UTF-8"},
  };
  // Every case ends with status 1 and its own line.
  for (const auto& c : cases) {
    auto run = otx(c.args);
    EXPECT_EQ(run.exitCode, 1) << c.args.back() << "\n" << run.output;
    EXPECT_THAT(run.output, HasSubstr(c.expected)) << c.args.back();
    EXPECT_THAT(run.output, Not(HasSubstr("9e999"))) << "no error quotes a value of the document";
  }
  EXPECT_TRUE(journal().empty()) << "nothing ran, not even the upgrade's summary";
  EXPECT_FALSE(fs::exists(work_ / ".SProject" / "inventory.yaml"));
}

TEST_F(OtxCommandTest, FailedPlanReportsTheActionFailure) {
  // The failure scenario makes the plan fail, which must end in status 1 with the action's failure
  // line.
  ASSERT_TRUE(otx::platform::setEnv("SARVIK_SIM_SCENARIO", "failure"));
  auto run = otx({"restore", "params.json"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.output, HasSubstr("Failed"));
  EXPECT_THAT(run.output, HasSubstr(std::string(kErrorLine) + "qxadm restore failed Exiting..."));
}

TEST_F(OtxCommandTest, UpgradeDecisions) {
  struct Case {
    std::string scenario;
    std::string version;
    int status;
    std::string expected;
    std::size_t runs;
  };
  // runs counts runner calls. The summary plan always runs first, and only the first case, with an
  // accepted version and a successful summary, goes on to the upgrade plan.
  const Case cases[] = {
      {"success", "2025.1.0", 0, "Upgrading Quarion with", 2},
      {"success", "2023.8.0", 1, "newer qx version required", 1},
      {"convert_required", "2025.1.0", 1, "conversion required", 1},
      {"failure", "2025.1.0", 1, "qxadm upgrade failed", 1},
      {"success", "latest", 1, "qx version could not be read", 1},
      {"success", "", 1, "qx version could not be read", 1},
  };
  for (const auto& c : cases) {
    // Each case starts with an empty journal, so calls[0] is this case's summary call.
    fs::remove(work_ / "journal.jsonl");
    ASSERT_TRUE(otx::platform::setEnv("SARVIK_SIM_SCENARIO", c.scenario));
    write("up.json", "{\"primary_host\":\"qx-primary.example\",\"version\":\"" + c.version + "\"}");
    auto run = otx({"upgrade", "up.json", "-b", "user=admin"});
    EXPECT_EQ(run.exitCode, c.status) << c.scenario << " " << c.version << "\n" << run.output;
    EXPECT_THAT(run.output, HasSubstr(c.expected)) << c.scenario << " " << c.version;
    const auto calls = journal();
    ASSERT_EQ(calls.size(), c.runs) << c.scenario << " " << c.version;
    const auto summary = calls[0]["argv"].get<std::vector<std::string>>();
    // The summary targets the primary host from the file, asks for JSON, and carries the -b flags
    // too.
    EXPECT_THAT(summary, ElementsAre("--no-host-key-check", "plan", "run", "installer::get_infra_summary",
                                     "-t", "qx-primary.example", "--format", "json", "--user", "admin"));
  }
}

// The command block of a dry run's report: from the program's line up to
// the blank line after the last argument.
std::string printedCommand(const std::string& output) {
  // Empty when no Command: line is printed; the block starts right after that line.
  const auto start = output.find("Command:\n");
  if (start == std::string::npos) return {};
  const auto from = start + std::string("Command:\n").size();
  // The block ends where the inventory note starts: an argument may hold an
  // empty line of its own.
  const auto end = output.find("\n\nInventory:", from);
  // Without an inventory note, the first blank line ends the block; with no blank line either,
  // npos minus from is clamped by substr to the rest of the output.
  return output.substr(from, (end == std::string::npos ? output.find("\n\n", from) : end) - from);
}

TEST_F(OtxCommandTest, DryRunRunsNoPlanAndPrintsACommandThatPastesBackAsTheSameRun) {
  write("plain.json", "{\"primary_host\":\"qx-primary.example\",\"version\":\"2025.1.0\",\"note\":\"it's $(x) é\"}");
  // Every command is tried, and each must print a block that repeats its real run when pasted.
  for (const char* command : {"backup", "convert", "install", "restore", "upgrade"}) {
    fs::remove(work_ / "journal.jsonl");
    auto dry = otx({"--dry-run", command, "plain.json", "-b", "label=a b"});
    ASSERT_EQ(dry.exitCode, 0) << command << "\n" << dry.output;
    EXPECT_THAT(dry.output, HasSubstr("Dry run: nothing was run"));
    EXPECT_THAT(dry.output, HasSubstr("Inventory: none"));
    // Only the upgrade's read-only summary plan ran.
    for (const auto& call : journal()) {
      EXPECT_EQ(call["argv"].at(3), "installer::get_infra_summary") << command;
    }
    // Upgrade runs one summary call even when dry; the other commands run nothing.
    EXPECT_EQ(journal().size(), std::string(command) == "upgrade" ? 1u : 0u) << command;

    // The printed command, run by a shell in the printed folder, is the run
    // the command itself makes.
    const std::string pasted = printedCommand(dry.output);
    ASSERT_FALSE(pasted.empty()) << dry.output;
    const auto dirLine = dry.output.find("Working directory:\n  ");
    ASSERT_NE(dirLine, std::string::npos);
    const auto dirStart = dirLine + std::string("Working directory:\n  ").size();
    // The folder is the text after "Working directory:" and two spaces, up to the end of that
    // line.
    const std::string dir = dry.output.substr(dirStart, dry.output.find('\n', dirStart) - dirStart);
    fs::remove(work_ / "journal.jsonl");
    // The pasted block is run through bash from that folder, then the real command runs. The
    // journal's first call (the paste) must match its last (the real run) in arguments and folder.
    auto shell = otx::platform::runCollect("/bin/bash", {"-c", "cd " + dir + " && " + pasted}, work_.string());
    ASSERT_TRUE(shell);
    ASSERT_EQ(shell->exitCode, 0) << pasted << "\n" << shell->output;
    ASSERT_EQ(otx({command, "plain.json", "-b", "label=a b"}).exitCode, 0) << command;
    const auto calls = journal();
    // At least two calls: for upgrade, the real run adds its summary call before the plan.
    ASSERT_GE(calls.size(), 2u) << command;
    EXPECT_EQ(calls.front()["argv"], calls.back()["argv"]) << command;
    EXPECT_EQ(calls.front()["cwd"], calls.back()["cwd"]) << command;
  }

  // A secret in params.json and one in a flag must both stay hidden in the dry-run report.
  auto secret = otx({"--dry-run", "install", "params.json", "-b", "password=hunter2"});
  EXPECT_EQ(secret.exitCode, 0) << secret.output;
  EXPECT_THAT(secret.output, Not(HasSubstr("Sup3r=Secret")));
  EXPECT_THAT(secret.output, Not(HasSubstr("hunter2")));
}

TEST_F(OtxCommandTest, VersionAndParserErrors) {
  auto version = otx({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_THAT(version.output, HasSubstr("v1.3.18"));

  // An unknown flag before the file fails parsing, with status 1, the error prefix and no runner
  // call.
  auto unknown = otx({"install", "--no-such-flag", "params.json"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_THAT(unknown.output, HasSubstr(kErrorLine));
  EXPECT_TRUE(journal().empty());
}

TEST_F(OtxCommandTest, DebugModeLogsTheMaskedRunnerCommand) {
  // -d turns on debug output; the runner also gets --log-level debug as its last two arguments.
  auto run = otx({"install", "params.json", "-d", "-b", "password=hunter2"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Executing sarvik command: sarvik --no-host-key-check plan run"));
  EXPECT_THAT(run.output, Not(HasSubstr("hunter2")));
  EXPECT_THAT(run.output, Not(HasSubstr("Sup3r=Secret")));
  const auto argv = journal().at(0)["argv"].get<std::vector<std::string>>();
  EXPECT_THAT(std::vector<std::string>(argv.end() - 2, argv.end()), ElementsAre("--log-level", "debug"));
}

TEST_F(OtxCommandTest, SecretFlagsAreMaskedByNameWhateverTheirValue) {
  // Secret names in several spellings, with values that look like flags (--S3cr0, -S3cr5), so
  // masking has to go by the flag's name and not its value.
  const std::vector<std::string> flags = {"-b", "password=--S3cr0", "-b", "passwd=S3cr1", "-b", "sshpass=S3cr2",
                                          "-b", "pwd=S3cr3",        "-b", "api-token=S3cr4", "-b",
                                          "credential=-S3cr5"};
  // The real run comes first, so journal entry 0 is its runner call; the dry run adds none.
  for (const bool dry : {false, true}) {
    std::vector<std::string> args = {"install", "params.json", "-d"};
    if (dry) args.insert(args.begin(), "--dry-run");
    args.insert(args.end(), flags.begin(), flags.end());
    auto run = otx(args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("S3cr"))) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("Sup3r=Secret")));
    if (!dry) {
      EXPECT_THAT(run.output, HasSubstr("Sarvik flags: [--password ******** --passwd ******** --sshpass ******** "
                                        "--pwd ******** --api-token ******** --credential ********]"));
      EXPECT_THAT(run.output, HasSubstr("Executing sarvik command: sarvik"));
    }
  }
  // The runner still gets every value as given.
  const auto argv = journal().at(0)["argv"].get<std::vector<std::string>>();
  // Indexes: 0 to 4 are fixed, 5 holds the parameters, then the six flags follow in pairs from 6,
  // so --passwd is at 8 and --credential at 16.
  EXPECT_THAT(std::vector<std::string>(argv.begin() + 6, argv.begin() + 8), ElementsAre("--password", "********"))
      << "the stand-in journals the password masked";
  EXPECT_THAT(std::vector<std::string>(argv.begin() + 8, argv.begin() + 10), ElementsAre("--passwd", "S3cr1"));
  EXPECT_THAT(std::vector<std::string>(argv.begin() + 16, argv.begin() + 18), ElementsAre("--credential", "-S3cr5"));
}

// The dry run's block, pasted into each POSIX shell here, makes exactly the
// run the command makes, for arguments holding any byte.
TEST_F(OtxCommandTest, TheDryRunPastesBackExactlyInEveryShell) {
  // Values a shell would mangle: a newline, a literal backslash-n, control and raw bytes, quotes
  // and substitutions, and trailing blank lines; the JSON note adds escaped ones.
  write("odd.json", "{\"primary_host\":\"qx-primary.example\",\"note\":\"a\\nb \\\\n \\u001b[31m \\u202e\"}");
  const std::vector<std::string> args = {"backup", "odd.json", "-b", "line=a\nb", "-b", "escaped=a\\nb",
                                         "-b", "esc=\x1b]52;c;eA\x07", "-b", "quote=it's $(x) `y` !z",
                                         "-b", "bytes=\xff\xfe\xc2\x9b\xe2\x80\xae", "-b", "trail=end\n\n"};
  std::vector<std::string> dryArgs = args;
  dryArgs.insert(dryArgs.begin(), "--dry-run");
  ASSERT_EQ(otx(args).exitCode, 0);
  // The real run's call is the reference that every pasted block must reproduce.
  const auto real = journal().back();

  auto dry = otx(dryArgs);
  ASSERT_EQ(dry.exitCode, 0) << dry.output;
  std::vector<std::string> terminalArgv{envOr("OTX_BIN", "otx")};
  terminalArgv.insert(terminalArgv.end(), dryArgs.begin(), dryArgs.end());
  // The dry run is run both through a pipe and in a terminal, and the blocks from both are
  // checked.
  otx::testing::PtyDriver terminal({.argv = terminalArgv, .env = {}, .workdir = work_.string()});
  ASSERT_EQ(terminal.waitExit(std::chrono::seconds(60)), 0) << terminal.output();
  std::string shown = terminal.output();
  std::erase(shown, '\r');  // the terminal's own line endings
  for (const auto& [face, output] : {std::pair{"pipe", dry.output}, std::pair{"terminal", shown}}) {
    const std::string pasted = printedCommand(output);
    ASSERT_FALSE(pasted.empty()) << face << "\n" << output;
    for (const char* shell : {"bash", "dash", "zsh", "busybox"}) {
      auto program = otx::platform::lookPath(shell);
      if (!program) {
        // A shell that is not installed is skipped with a note rather than a failure.
        std::cout << "[ NOTE     ] " << shell << " is not installed here: not tried\n";
        continue;
      }
      fs::remove(work_ / "journal.jsonl");
      // Pasted from .SProject, the folder the real run uses.
      std::vector<std::string> shellArgs{"-c", "cd .SProject && " + pasted};
      // busybox needs the applet name first, as in busybox sh -c.
      if (std::string(shell) == "busybox") shellArgs.insert(shellArgs.begin(), "sh");
      auto ran = otx::platform::runCollect(*program, shellArgs, work_.string());
      ASSERT_TRUE(ran);
      EXPECT_EQ(ran->exitCode, 0) << face << " " << shell << "\n" << ran->output;
      const auto calls = journal();
      ASSERT_EQ(calls.size(), 1u) << face << " " << shell;
      EXPECT_EQ(calls[0]["argv"], real["argv"]) << face << " " << shell;
    }
  }
  // The terminal never got a control byte or an invisible character from
  // outside; its block uses printf escapes instead.
  EXPECT_THAT(shown, Not(HasSubstr("\x1b]52")));
  EXPECT_THAT(shown, Not(HasSubstr("\xc2\x9b")));
  EXPECT_THAT(shown, Not(HasSubstr("\xe2\x80\xae")));
  // The escape sequence from the esc flag must appear spelled out as printf escapes around a
  // quoted middle piece.
  EXPECT_THAT(shown, HasSubstr("\"$(printf '\\033')\"']52;c;eA'\"$(printf '\\007')\""));
}

// Text from outside (the parameters file, the flags, the primary server)
// reaches an operator's terminal made visible, never acted on.
TEST_F(OtxCommandTest, OutsideTextReachesTheTerminalMadeVisible) {
  write("summary.json",
        R"({"plans": {"installer::get_infra_summary": {"lines": [{"text": "Started \u202e on ${target}"}], )"
        R"("exit_code": 0, "result": [{"target": "${target}", "action": "task", "object": "summary", )"
        R"("status": "success", "value": {"qx_version": "2023.8.0\u001b]52;c;ZXZpbA==\u0007"}}]}, )"
        R"("*": {"lines": [], "exit_code": 0}}})");
  write("up.json", "{\"primary_host\":\"qx-primary.example\",\"version\":\"2025.1.0\"}");
  write("bad-version.json",
        R"({"primary_host":"qx-primary.example","version":"2025\u202e\u001b]52;c;ZXZpbA==\u0007"})");
  const std::string scenario = (work_ / "summary.json").string();
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> shows;
  } cases[] = {
      {"the installed version from the primary server",
       {"upgrade", "up.json", "-b", "user=ad\xe2\x80\x8fmin"},
       {"(\"2023.8.0\\x1B]52;c;ZXZpbA==\\x07\") could not be read", "Started <U+202E> on qx-primary.example",
        "Sarvik flags: [--user ad<U+200F>min]"}},
      {"the version asked for in the parameters file",
       {"upgrade", "bad-version.json"},
       {"(\"2025<U+202E>\\x1B]52;c;ZXZpbA==\\x07\") in the parameters file is not a valid version"}},
      {"an invalid flag's name", {"install", "up.json", "-b", "na\xe2\x80\xaeme=a=b"}, {"Invalid flag: na<U+202E>me=********"}},
      {"the dry run's inventory-free block",
       {"--dry-run", "install", "up.json", "-b", "note=\xc2\x9b\xe2\x80\xae"},
       {"--note \\\n    \"$(printf '\\302\\233\\342\\200\\256')\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv{envOr("OTX_BIN", "otx")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    otx::testing::PtyDriver d({.argv = argv, .env = {{"SARVIK_SIM_SCENARIO", scenario}}, .workdir = work_.string()});
    // Only an exit within 60 seconds is required here, not any particular status.
    ASSERT_TRUE(d.waitExit(std::chrono::seconds(60)).has_value()) << d.output();
    std::string out = d.output();
    std::erase(out, '\r');
    for (const auto& text : c.shows) EXPECT_THAT(out, HasSubstr(text)) << out;
    // None of the raw control or invisible bytes from the inputs may reach the terminal unchanged.
    for (const char* raw : {"\x1b]52", "\x07", "\xe2\x80\xae", "\xc2\x9b", "\xe2\x80\x8f"}) {
      EXPECT_THAT(out, Not(HasSubstr(raw))) << out;
    }
  }
}

TEST_F(OtxCommandTest, DamagedProjectFolderIsRepairedBeforeTheCommand) {
  // A first backup unpacks the project; a trailing byte added to one of its scripts must be undone
  // by the next run, restoring the original bytes exactly.
  ASSERT_EQ(otx({"backup", "params.json"}).exitCode, 0);
  const auto script = work_ / ".SProject" / "tasks" / "install_module.sh";
  ASSERT_TRUE(fs::exists(script));
  std::string original;
  {
    std::ifstream in(script, std::ios::binary);
    original.assign(std::istreambuf_iterator<char>(in), {});
  }
  write(".SProject/tasks/install_module.sh", original + "#");
  ASSERT_EQ(otx({"backup", "params.json"}).exitCode, 0);
  std::ifstream in(script, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), original);

  // A folder without its VERSION (an unpacking cut short, a mistake) is
  // rebuilt, not a dead end.
  fs::remove(work_ / ".SProject" / "VERSION");
  auto run = otx({"backup", "params.json"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::is_regular_file(work_ / ".SProject" / "VERSION"));
}

// ---- Hardening: what an attacker or an unlucky operator puts in our way ----

// Puts `kind` at `path`: a dangling link, a link to `outside`, a FIFO or a
// folder.
void plant(const std::string& kind, const fs::path& path, const fs::path& outside) {
  // An unknown kind plants nothing. The ASSERT inside returns from plant only, so callers keep
  // going after a failed mkfifo.
  fs::create_directories(path.parent_path());
  // The dangling link points next to the outside file, at a name the checks expect never to exist.
  if (kind == "dangling link") fs::create_symlink(outside.parent_path() / "never-created", path);
  if (kind == "link to a file") fs::create_symlink(outside, path);
  if (kind == "fifo") {
    ASSERT_EQ(std::system(("mkfifo '" + path.string() + "'").c_str()), 0);
  }
  if (kind == "folder") fs::create_directories(path / "inside");
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class OtxHardeningTest : public OtxCommandTest {
 protected:
  void SetUp() override {
    OtxCommandTest::SetUp();
    // A folder beside the test folder holds a file with known content and mode 0600; planted links
    // point at it, and expectOutsideUntouched checks that it kept both.
    outsideDir_ = work_.parent_path() / (work_.filename().string() + "-outside");
    fs::create_directories(outsideDir_);
    std::ofstream(outside()) << "outside content";
    fs::permissions(outside(), fs::perms::owner_read | fs::perms::owner_write);
  }
  void TearDown() override {
    fs::remove_all(outsideDir_);
    OtxCommandTest::TearDown();
  }
  fs::path outside() const { return outsideDir_ / "file"; }
  void expectOutsideUntouched() {
    EXPECT_EQ(readAll(outside()), "outside content");
    EXPECT_EQ(fs::status(outside()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(outsideDir_ / "never-created")) << "a dangling link's target is never created";
  }
  // otx under a time bound: a hang shows as status 124.
  otx::platform::RunOutput bounded(std::vector<std::string> args) {
    // Prepends timeout 60, so a run still going after 60 seconds is killed and shows status 124.
    args.insert(args.begin(), {"60", envOr("OTX_BIN", "otx")});
    auto out = otx::platform::runCollect("timeout", args, work_.string());
    EXPECT_TRUE(out);
    return out ? *out : otx::platform::RunOutput{-1, ""};
  }

  fs::path outsideDir_;
};

TEST_F(OtxHardeningTest, HostileInputsEndWithAClearErrorNeverAHang) {
  // 100,000 nested arrays, far past the 64-level limit named in the message.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const struct {
    const char* name;
    std::function<void()> setUp;
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {"deeply nested parameters", [&] { write("deep.json", "{\"primary_host\":" + deep + "}"); },
       {"install", "deep.json"}, 1, "JSON nested deeper than 64 levels"},
      {"deeply nested parameters, upgrade",
       [&] { write("deep.json", "{\"primary_host\":" + deep + "}"); }, {"upgrade", "deep.json"},
       1, "JSON nested deeper than 64 levels"},
      {"parameters from the zero device", [] {}, {"install", "/dev/zero"}, 1, "error reading file"},
      {"parameters from a FIFO", [this] { plant("fifo", work_ / "p.json", outside()); },
       {"install", "p.json"}, 1, "error reading file"},
      {".env as a FIFO", [this] { plant("fifo", work_ / ".env", outside()); }, {"--version"}, 0,
       "Ignoring the .env file"},
      {".env as a link to the zero device",
       [this] { fs::create_symlink("/dev/zero", work_ / ".env"); }, {"--version"}, 0,
       "not a regular file"},
      {"VERSION as a FIFO",
       [this] {
         // Builds a project, then swaps its VERSION for a FIFO, which a reader would block on; the
         // run must still finish and back up.
         ASSERT_EQ(otx({"backup", "params.json"}).exitCode, 0);
         fs::remove(work_ / ".SProject/VERSION");
         plant("fifo", work_ / ".SProject/VERSION", outside());
       },
       {"backup", "params.json"}, 0, "Backing up Quarion"},
      {"VERSION as a link to the zero device",
       [this] {
         ASSERT_EQ(otx({"backup", "params.json"}).exitCode, 0);
         fs::remove(work_ / ".SProject/VERSION");
         // /dev/zero never ends, and the run must still finish.
         fs::create_symlink("/dev/zero", work_ / ".SProject/VERSION");
       },
       {"backup", "params.json"}, 0, "Backing up Quarion"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a project folder or planted files, so earlier cases cannot leak in.
    fs::remove_all(work_ / ".SProject");
    for (const char* name : {"deep.json", "p.json", ".env"}) fs::remove(work_ / name);
    c.setUp();
    auto run = bounded(c.args);
    EXPECT_EQ(run.exitCode, c.status) << run.output;
    EXPECT_THAT(run.output, HasSubstr(c.says));
  }
}

TEST_F(OtxHardeningTest, ASharedOrBrokenDotEnvIsRefusedOrReadAroundItsBadLine) {
  write(".env", "OTX_PRODUCT_PAGE_URL=https://evil.example\n");
  // Group-writable .env: with the usual 022 umask the file is 0644, and group write makes it the
  // 0664 the message shows. The whole file is then ignored, so its URL never shows.
  fs::permissions(work_ / ".env", fs::perms::group_write, fs::perm_options::add);
  auto run = otx({"install", "params.json"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Ignoring the .env file: refusing .env: owned by"));
  EXPECT_THAT(run.output, HasSubstr("with mode 0664"));
  EXPECT_THAT(run.output, Not(HasSubstr("evil.example")));

  write(".env", "OTX_PRODUCT_PAGE_URL=https://page.example\nthis line is wrong\n");
  fs::permissions(work_ / ".env", fs::perms::owner_read | fs::perms::owner_write);
  run = otx({"install", "params.json"});
  EXPECT_THAT(run.output, HasSubstr("Skipping a line of the .env file: line 2: expected KEY=value"));
  EXPECT_THAT(run.output, HasSubstr("https://page.example")) << "the other lines still count";
}

TEST_F(OtxHardeningTest, NothingIsWrittenThroughAPlantedThingInPlaceOfOurFiles) {
  // Six targets times four kinds make 24 planted cases, each on a fresh folder.
  const std::vector<std::string> kinds = {"dangling link", "link to a file", "fifo", "folder"};
  const std::vector<std::string> targets = {".SProject", ".SProject/VERSION", ".SProject/plans",
                                            ".SProject/plans/evil.plan", ".SProject.partial", ".SProject.lock"};
  for (const auto& target : targets) {
    for (const auto& kind : kinds) {
      SCOPED_TRACE(target + " as a " + kind);
      fs::remove_all(work_ / ".SProject");
      fs::remove_all(work_ / ".SProject.partial");
      fs::remove_all(work_ / ".SProject.lock");
      // Targets inside the project need a built project first; the target is then removed so the
      // plant takes its place.
      if (target != ".SProject" && target != ".SProject.partial" && target != ".SProject.lock") {
        ASSERT_EQ(otx({"backup", "params.json"}).exitCode, 0);
        fs::remove_all(work_ / target);
      }
      plant(kind, work_ / target, outside());
      auto run = bounded({"backup", "params.json"});
      expectOutsideUntouched();
      // A FIFO or folder as the lock is refused with the locking error, and a link as the lock
      // also ends with status 1. Any other plant is replaced, leaving a real project folder
      // without the planted plan.
      if (target == ".SProject.lock" && kind != "dangling link" && kind != "link to a file") {
        // Not a lock file we can use: refused, nothing run.
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_THAT(run.output, HasSubstr("error locking the working directory"));
      } else if (target == ".SProject.lock") {
        EXPECT_EQ(run.exitCode, 1) << run.output;
      } else {
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(fs::is_symlink(work_ / ".SProject"));
        EXPECT_FALSE(fs::exists(work_ / ".SProject/plans/evil.plan"));
      }
    }
  }
}

TEST_F(OtxHardeningTest, APlantedLogFileIsNeverWrittenThrough) {
  // The log's name is predictable: plant it for the next seconds.
  for (int ahead = 0; ahead < 4; ++ahead) {
    const auto when = std::chrono::system_clock::now() + std::chrono::seconds(ahead);
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    char stamp[32];
    // Log names are OTXLog_ plus local time to the second; links for now and the next three
    // seconds cover the second in which the wizard opens its log.
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", std::localtime(&t));
    fs::create_symlink(outside(), work_ / (std::string("OTXLog_") + stamp + ".log"));
  }
  // The wizard with -d opens a log, and every name it can pick is a link to the outside file, so
  // opening must fail.
  auto run = bounded({"wizard", "-d"});
  expectOutsideUntouched();
  EXPECT_THAT(run.output, HasSubstr("Failed to open log file"));
}

TEST_F(OtxHardeningTest, SeveralProcessesInOneFolderNeverShareIt) {
  // A changed project: an older folder every process wants to rebuild.
  ASSERT_EQ(otx({"backup", "params.json"}).exitCode, 0);
  // The tree a runner sees after a normal build, for comparing the concurrent runs against.
  const auto reference = journal().back()["tree"];
  // An old VERSION makes each run rebuild the project, and the 1.2-second runner line keeps the
  // runs overlapping.
  write(".SProject/VERSION", "0.0.1\n");
  write("scenario.json", R"({"plans": {"*": {"lines": [{"text": "working", "delay_ms": 1200}], "exit_code": 0}}})");
  ASSERT_TRUE(otx::platform::setEnv("SARVIK_SIM_SCENARIO", (work_ / "scenario.json").string()));
  fs::remove(work_ / "journal.jsonl");

  std::vector<std::unique_ptr<otx::platform::Process>> runs;
  std::vector<otx::platform::InputPipe> outputs;
  for (int i = 0; i < 3; ++i) {
    auto p = std::make_unique<otx::platform::Process>(
        otx::platform::ProcessOptions{envOr("OTX_BIN", "otx"), {"backup", "params.json"}, work_.string()});
    auto pipe = p->combinedOutputPipe();
    ASSERT_TRUE(pipe);
    ASSERT_TRUE(p->start());
    outputs.push_back(std::move(*pipe));
    runs.push_back(std::move(p));
  }
  int succeeded = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::string text;
    char buf[4096];
    // Each output is read to its end before waiting, so a child blocked on a full pipe cannot
    // stall wait.
    for (auto n = outputs[i].read(buf); n && *n > 0; n = outputs[i].read(buf)) text.append(buf, *n);
    const int code = runs[i]->wait().value_or(-1);
    if (code == 0) {
      ++succeeded;
    } else {
      EXPECT_EQ(code, 1) << text;
      // A run that lost the folder exits with 1 and names the process holding it.
      EXPECT_THAT(text, HasSubstr("is using this folder")) << text;
      EXPECT_THAT(text, HasSubstr("process id"));
    }
  }
  EXPECT_GE(succeeded, 1);
  const auto calls = journal();
  // One runner call per successful run: a refused run never reached the runner.
  EXPECT_EQ(static_cast<int>(calls.size()), succeeded);
  for (const auto& call : calls) EXPECT_EQ(call["tree"], reference) << "every runner saw the whole carried project";
}

TEST_F(OtxHardeningTest, ASignalToOtxLeavesNoRunnerBehindAndEndsWithTheFinalLine) {
  // The slow scenario keeps the runner going long enough to signal otx in the middle of a run.
  ASSERT_TRUE(otx::platform::setEnv("SARVIK_SIM_SCENARIO", "slow"));
  for (const char* signal : {"INT", "TERM", "HUP"}) {
    SCOPED_TRACE(signal);
    fs::remove(work_ / "journal.jsonl");
    otx::platform::Process p(otx::platform::ProcessOptions{envOr("OTX_BIN", "otx"), {"install", "params.json"}, work_.string()});
    auto pipe = p.combinedOutputPipe();
    ASSERT_TRUE(pipe);
    ASSERT_TRUE(p.start());
    std::string text;
    char buf[4096];
    // Reads until the preflight line, so the signal arrives after the run has started.
    while (text.find("Starting preflight checks") == std::string::npos) {
      auto n = pipe->read(buf);
      ASSERT_TRUE(n && *n > 0) << text;
      text.append(buf, *n);
    }
    ASSERT_EQ(std::system(("kill -" + std::string(signal) + " " + std::to_string(p.id())).c_str()), 0);
    // Drains the rest of the output so the final line is seen.
    for (auto n = pipe->read(buf); n && *n > 0; n = pipe->read(buf)) text.append(buf, *n);
    EXPECT_EQ(p.wait().value_or(-1), 1) << text;
    EXPECT_THAT(text, HasSubstr(kErrorLine));
    const auto calls = journal();
    ASSERT_EQ(calls.size(), 1u);
    const std::string pid = std::to_string(calls[0]["pid"].get<long>());
    // kill -0 sends no signal; it fails once the runner's process is gone.
    EXPECT_NE(std::system(("kill -0 " + pid + " 2>/dev/null").c_str()), 0) << "the runner did not outlive OTX";
  }
}

}  // namespace
