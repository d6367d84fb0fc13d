// The otx binary run as an operator runs it, against the task-runner stand-in,
// in a fresh working directory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/env.h"
#include "platform/process.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

std::string envOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}

class OtxCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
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
    std::ofstream(work_ / name, std::ios::binary) << content;
  }

  otx::platform::RunOutput otx(std::vector<std::string> args) {
    auto out = otx::platform::runCollect(envOr("OTX_BIN", "otx"), args, work_.string());
    EXPECT_TRUE(out) << (out ? "" : out.error().message());
    return out ? *out : otx::platform::RunOutput{-1, ""};
  }

  std::vector<nlohmann::json> journal() {
    std::vector<nlohmann::json> calls;
    std::ifstream in(work_ / "journal.jsonl");
    for (std::string line; std::getline(in, line);) calls.push_back(nlohmann::json::parse(line));
    return calls;
  }

  fs::path work_;
};

constexpr const char* kErrorLine = "Error executing command. Error: there was an error while executing cli command: ";

TEST_F(OtxCommandTest, InstallRunsThePlanWithCompactParametersAndFlags) {
  auto run = otx({"install", "params.json", "-b", "user=admin"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Installing Quarion with"));
  EXPECT_THAT(run.output, HasSubstr("Sarvik flags: [--user admin]"));
  EXPECT_THAT(run.output, Not(HasSubstr("Sup3r=Secret")));
  EXPECT_TRUE(fs::is_directory(work_ / ".SProject"));

  const auto calls = journal();
  ASSERT_EQ(calls.size(), 1u);
  const auto argv = calls[0]["argv"].get<std::vector<std::string>>();
  ASSERT_EQ(argv.size(), 8u);
  EXPECT_THAT(std::vector<std::string>(argv.begin(), argv.begin() + 5),
              ElementsAre("--no-host-key-check", "plan", "run", "qxadm::install", "--params"));
  EXPECT_EQ(argv[5].find_first_of("\n "), std::string::npos) << argv[5];
  EXPECT_THAT(argv[5], HasSubstr("\"primary_host\":\"qx-primary.example\",\"version\":\"2025.1.0\""));
  EXPECT_THAT(std::vector<std::string>(argv.begin() + 6, argv.end()), ElementsAre("--user", "admin"));
  EXPECT_THAT(calls[0]["cwd"].get<std::string>(), HasSubstr(".SProject"));
}

TEST_F(OtxCommandTest, ValuesReachTheRunnerByteForByte) {
  write("odd.json", "{\"primary_host\":\"h\",\"note\":\"a b;$(touch pwned)`x` | \\\"q\\\" é ✓\"}");
  auto run = otx({"backup", "odd.json", "-b", "label=$(touch pwned2); é"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const auto argv = journal().at(0)["argv"].get<std::vector<std::string>>();
  EXPECT_EQ(argv[5], "{\"primary_host\":\"h\",\"note\":\"a b;$(touch pwned)`x` | \\\"q\\\" é ✓\"}");
  EXPECT_EQ(argv[7], "$(touch pwned2); é");
  EXPECT_FALSE(fs::exists(work_ / "pwned"));
  EXPECT_FALSE(fs::exists(work_ / ".SProject" / "pwned2"));
}

TEST_F(OtxCommandTest, BadParametersFilesEndWithStatusOneAndAClearLine) {
  fs::create_directories(work_ / "folder");
  write("array.json", "[1, 2]");
  write("text.json", "this is not json");
  write("big.json", "{\"primary_host\":\"h\",\"blob\":\"" + std::string(10'000'000, 'x') + "\"}");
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
  };
  for (const auto& c : cases) {
    auto run = otx(c.args);
    EXPECT_EQ(run.exitCode, 1) << c.args.back() << "\n" << run.output;
    EXPECT_THAT(run.output, HasSubstr(c.expected)) << c.args.back();
  }
  EXPECT_TRUE(journal().empty());
}

TEST_F(OtxCommandTest, FailedPlanReportsTheActionFailure) {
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
  const Case cases[] = {
      {"success", "2025.1.0", 0, "Upgrading Quarion with", 2},
      {"success", "2023.8.0", 1, "newer qx version required", 1},
      {"convert_required", "2025.1.0", 1, "conversion required", 1},
      {"failure", "2025.1.0", 1, "qxadm upgrade failed", 1},
      {"success", "latest", 1, "qx version could not be read", 1},
      {"success", "", 1, "qx version could not be read", 1},
  };
  for (const auto& c : cases) {
    fs::remove(work_ / "journal.jsonl");
    ASSERT_TRUE(otx::platform::setEnv("SARVIK_SIM_SCENARIO", c.scenario));
    write("up.json", "{\"primary_host\":\"qx-primary.example\",\"version\":\"" + c.version + "\"}");
    auto run = otx({"upgrade", "up.json", "-b", "user=admin"});
    EXPECT_EQ(run.exitCode, c.status) << c.scenario << " " << c.version << "\n" << run.output;
    EXPECT_THAT(run.output, HasSubstr(c.expected)) << c.scenario << " " << c.version;
    const auto calls = journal();
    ASSERT_EQ(calls.size(), c.runs) << c.scenario << " " << c.version;
    const auto summary = calls[0]["argv"].get<std::vector<std::string>>();
    EXPECT_THAT(summary, ElementsAre("--no-host-key-check", "plan", "run", "installer::get_infra_summary",
                                     "-t", "qx-primary.example", "--format", "json", "--user", "admin"));
  }
}

TEST_F(OtxCommandTest, VersionAndParserErrors) {
  auto version = otx({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_THAT(version.output, HasSubstr("v1.3.18"));

  auto unknown = otx({"install", "--no-such-flag", "params.json"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_THAT(unknown.output, HasSubstr(kErrorLine));
  EXPECT_TRUE(journal().empty());
}

TEST_F(OtxCommandTest, DebugModeLogsTheMaskedRunnerCommand) {
  auto run = otx({"install", "params.json", "-d", "-b", "password=hunter2"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Executing sarvik command: sarvik --no-host-key-check plan run"));
  EXPECT_THAT(run.output, Not(HasSubstr("hunter2")));
  EXPECT_THAT(run.output, Not(HasSubstr("Sup3r=Secret")));
  const auto argv = journal().at(0)["argv"].get<std::vector<std::string>>();
  EXPECT_THAT(std::vector<std::string>(argv.end() - 2, argv.end()), ElementsAre("--log-level", "debug"));
}

TEST_F(OtxCommandTest, DamagedProjectFolderIsRepairedBeforeTheCommand) {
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

  fs::remove(work_ / ".SProject" / "VERSION");
  auto run = otx({"backup", "params.json"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.output, HasSubstr("error reading version file: "));
}

}  // namespace
