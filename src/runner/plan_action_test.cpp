#include "runner/plan_action.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "platform/env.h"
#include "runner/exec_sarvik_test_util.h"

namespace otx::runner {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace otx::runner::testing;

const std::string kDocument = "{\n  \"primary_host\": \"x\",\n  \"version\": \"y\"\n}\n";
const std::string kCompact = R"({"primary_host":"x","version":"y"})";

// A finished run as the runner would hand it over.
SarvikRun finishedRun(const std::vector<std::string>& lines, int status) {
  SarvikRun run{makeChannel<std::string>(lines.size() + 1), makeChannel<int>(1)};
  for (const auto& l : lines) run.output->send(l);
  run.output->close();
  run.status->send(status);
  run.status->close();
  return run;
}

class PlanActionTest : public ::testing::Test {
 protected:
  // The runner is replaced by one that records its arguments and answers with
  // `lines` and `status`; the inventory step records its parameters.
  void fakeRunner(std::vector<std::string> lines, int status) {
    hooks.exec = [this, lines, status](const std::vector<std::string>& args) -> Result<SarvikRun> {
      runnerArgs.push_back(args);
      return finishedRun(lines, status);
    };
  }
  void SetUp() override {
    hooks.prepareInventory = [this](std::string_view params) -> Status {
      inventoryParams.emplace_back(params);
      return {};
    };
    fakeRunner({}, 0);
  }

  PlanActionHooks hooks;
  LogCapture capture;
  std::vector<std::vector<std::string>> runnerArgs;
  std::vector<std::string> inventoryParams;
};

TEST_F(PlanActionTest, InstallRunsTheRealRunnerWithTheCompactDocument) {
  TempDir dir;
  const std::string d = dir.path().string();
  auto program = dir.script("sarvik", "printf '%s\\n' \"$@\" > '" + d + "/args'\necho 'Starting: install'\n");
  const ExecSarvikHooks launch{
      .program = [program] { return program; },
      .workdir = [d]() -> Result<std::string> { return d; },
  };
  hooks.exec = [launch](const std::vector<std::string>& args) { return execSarvikCommand(args, launch); };

  ASSERT_TRUE(runQxadmAction("install", kDocument, {}, hooks));
  EXPECT_EQ(dir.read("args"), "--no-host-key-check\nplan\nrun\nqxadm::install\n--params\n" + kCompact + "\n");
  EXPECT_THAT(inventoryParams, ElementsAre(kDocument));

  auto info = capture.messages(spdlog::level::info);
  ASSERT_EQ(info.size(), 3u);
  EXPECT_EQ(info[0], "\nInstalling Quarion with " + kDocument + "...");
  EXPECT_THAT(info[1], EndsWith(" Starting: install"));
  EXPECT_EQ(info[2], closingMessage());
  EXPECT_FALSE(capture.anyContains("Sarvik flags"));
}

TEST_F(PlanActionTest, RunnerFlagsAreLoggedInBracketsAndFollowTheDocument) {
  ASSERT_TRUE(runQxadmAction("backup", kDocument, {"--user", "admin"}, hooks));
  ASSERT_EQ(runnerArgs.size(), 1u);
  EXPECT_THAT(runnerArgs[0], ElementsAre("plan", "run", "qxadm::backup", "--params", kCompact, "--user", "admin"));
  auto info = capture.messages(spdlog::level::info);
  ASSERT_GE(info.size(), 2u);
  EXPECT_EQ(info[1], "Sarvik flags: [--user admin]");
}

TEST_F(PlanActionTest, EachActionRunsItsPlanAndFailsWithItsOwnError) {
  struct Case {
    const char* action;
    const char* verb;
    const char* plan;
    const Error& failure;
  };
  const Case cases[] = {
      {"backup", "Backing up", "qxadm::backup", kQxadmBackupFailed},
      {"restore", "Restoring", "qxadm::restore", kQxadmRestoreFailed},
      {"upgrade", "Upgrading", "qxadm::upgrade", kQxadmUpgradeFailed},
      {"convert", "Converting", "qxadm::convert", kQxadmConvertFailed},
      {"install", "Installing", "qxadm::install", kQxadmInstallFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    runnerArgs.clear();
    LogCapture local;
    fakeRunner({"Failed: step"}, 2);
    auto result = runQxadmAction(c.action, kDocument, {}, hooks);
    ASSERT_FALSE(result);
    EXPECT_TRUE(isError(result.error(), c.failure));
    EXPECT_EQ(result.error().message(), c.failure.message());
    ASSERT_EQ(runnerArgs.size(), 1u);
    EXPECT_EQ(runnerArgs[0][2], c.plan);
    auto info = local.messages(spdlog::level::info);
    ASSERT_EQ(info.size(), 2u) << "start message and the runner's line, no closing message";
    EXPECT_EQ(info[0], std::string("\n") + c.verb + " Quarion with " + kDocument + "...");
  }
  // The runner never started (-1) is a failure too.
  LogCapture after;
  fakeRunner({}, -1);
  auto result = runQxadmAction("install", kDocument, {}, hooks);
  ASSERT_FALSE(result);
  EXPECT_TRUE(isError(result.error(), kQxadmInstallFailed));
}

TEST_F(PlanActionTest, UnknownActionDoesNothing) {
  auto result = runQxadmAction("deploy", kDocument, {"--user", "admin"}, hooks);
  ASSERT_FALSE(result);
  EXPECT_TRUE(isError(result.error(), kUnknownAction));
  EXPECT_THAT(capture.entries(), IsEmpty());
  EXPECT_THAT(runnerArgs, IsEmpty());
  EXPECT_THAT(inventoryParams, IsEmpty());
}

TEST_F(PlanActionTest, UnpreparedRunnerGivesTheFailureWithCauseAtDebugOnly) {
  LogCapture debug(spdlog::level::debug);
  hooks.exec = [](const std::vector<std::string>&) -> Result<SarvikRun> {
    return fail("error getting working directory: gone");
  };
  auto result = runQxadmAction("restore", kDocument, {}, hooks);
  ASSERT_FALSE(result);
  EXPECT_TRUE(isError(result.error(), kQxadmRestoreFailed));
  EXPECT_EQ(result.error().message(), "qxadm restore failed");
  EXPECT_THAT(debug.messages(spdlog::level::debug),
              ElementsAre("qxadm restore failed: error getting working directory: gone"));
}

TEST_F(PlanActionTest, OutputLinesAreLoggedInOrderWithTimeStamps) {
  fakeRunner({"Starting: a", "", "Finished: a"}, 0);
  ASSERT_TRUE(runQxadmAction("convert", kDocument, {}, hooks));
  auto info = capture.messages(spdlog::level::info);
  ASSERT_EQ(info.size(), 5u);
  const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d )");
  const std::vector<std::string> expected = {"Starting: a", "", "Finished: a"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string& line = info[1 + i];
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, stamp, std::regex_constants::match_continuous)) << line;
    EXPECT_EQ(m.suffix().str(), expected[i]);
  }
}

TEST_F(PlanActionTest, SecretsOfAnyKindAndInAnyRunnerFlagAreMasked) {
  const std::string doc = R"({"console_password": ["S1", {"v": "S2"}], "primary_host": "x"})";
  ASSERT_TRUE(runQxadmAction("install", doc,
                             {"--sudo-password", "S3", "--run-as-password=S4", "--api-token", "S5", "--user",
                              "a\nb"}, hooks));
  for (const char* secret : {"S1", "S2", "S3", "S4", "S5"}) EXPECT_FALSE(capture.anyContains(secret)) << secret;
  auto info = capture.messages(spdlog::level::info);
  EXPECT_EQ(info[0], "\nInstalling Quarion with {\"console_password\": \"********\", \"primary_host\": \"x\"}...");
  EXPECT_EQ(info[1],
            "Sarvik flags: [--sudo-password ******** --run-as-password=******** --api-token ******** --user a\\nb]")
      << "one record stays one line";
}

TEST_F(PlanActionTest, AnInventoryThatCannotBePreparedStopsTheRunBeforeTheRunner) {
  hooks.prepareInventory = [](std::string_view) -> Status { return fail("inventory.yaml: is a directory"); };
  auto result = runQxadmAction("install", kDocument, {}, hooks);
  ASSERT_FALSE(result);
  EXPECT_TRUE(isError(result.error(), kQxadmInstallFailed));
  EXPECT_TRUE(runnerArgs.empty()) << "the runner never started";
  EXPECT_TRUE(capture.anyContains("inventory.yaml: is a directory"));
}

TEST_F(PlanActionTest, SecretsNeverReachTheLogInClear) {
  const std::string doc = R"({"primary_host": "x", "console_password": "Con$ole-Secret"})";
  ASSERT_TRUE(runQxadmAction("install", doc, {"--user", "admin", "--password", "ssh-Secret"}, hooks));
  EXPECT_FALSE(capture.anyContains("Con$ole-Secret"));
  EXPECT_FALSE(capture.anyContains("ssh-Secret"));
  auto info = capture.messages(spdlog::level::info);
  EXPECT_EQ(info[0], R"(
Installing Quarion with {"primary_host": "x", "console_password": "********"}...)");
  EXPECT_EQ(info[1], "Sarvik flags: [--user admin --password ********]");
  // The runner itself gets the document and the flags unchanged.
  ASSERT_EQ(runnerArgs.size(), 1u);
  EXPECT_THAT(runnerArgs[0], ElementsAre("plan", "run", "qxadm::install", "--params",
                                         R"({"primary_host":"x","console_password":"Con$ole-Secret"})", "--user",
                                         "admin", "--password", "ssh-Secret"));
}

TEST_F(PlanActionTest, ClosingMessageIsTwoParagraphsEndingWithTheProductPage) {
  const auto saved = platform::getEnv("OTX_PRODUCT_PAGE_URL");
  (void)platform::unsetEnv("OTX_PRODUCT_PAGE_URL");
  const std::string standard = closingMessage();
  (void)platform::setEnv("OTX_PRODUCT_PAGE_URL", "https://products.test/page");
  const std::string configured = closingMessage();
  if (saved) (void)platform::setEnv("OTX_PRODUCT_PAGE_URL", *saved);
  else (void)platform::unsetEnv("OTX_PRODUCT_PAGE_URL");

  EXPECT_THAT(standard, EndsWith(std::string(kDefaultProductPage)));
  EXPECT_THAT(configured, EndsWith("https://products.test/page"));
  const auto gap = standard.find("\n\n");
  ASSERT_NE(gap, std::string::npos);
  EXPECT_EQ(standard.find('\n', gap + 2), std::string::npos) << "exactly two paragraphs";
  EXPECT_THAT(standard.substr(0, gap), HasSubstr("Quarion Insight"));
  EXPECT_THAT(standard.substr(0, gap), HasSubstr("Quarion Guard"));
}

TEST(compactJson, RemovesWhiteSpaceOutsideStringsOnly) {
  EXPECT_EQ(compactJson("{ \"b\" : [ 1, 2 ],\n\t\"a\": \"x  y\" }"), R"({"b":[1,2],"a":"x  y"})");
}

TEST(PlanActionDeathTest, ParametersThatAreNotAnObjectEndTheProcessBeforeAnythingIsShown) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto runAction = [](std::string params) {
    // The log goes to standard error so the death test can read it.
    log::setOutputForTests(std::make_shared<spdlog::sinks::stderr_sink_mt>());
    log::usePlain(spdlog::level::info);
    PlanActionHooks hooks;
    hooks.prepareInventory = [](std::string_view) -> Status {
      spdlog::info("inventory prepared");
      return {};
    };
    hooks.exec = [](const std::vector<std::string>&) -> Result<SarvikRun> { return finishedRun({}, 0); };
    (void)runQxadmAction("install", params, {}, hooks);
  };
  EXPECT_EXIT(runAction("[{\"primary_host\": \"x\"}]"), ::testing::ExitedWithCode(1),
              "^Error params isnt a JSON: not a JSON object\n$");
  EXPECT_EXIT(runAction("primary_host: x"), ::testing::ExitedWithCode(1), "^Error params isnt a JSON: .+");
  // Broken around a secret: its tail is never echoed.
  EXPECT_EXIT(runAction(R"({"console_password":"SENT"INEL"})"), ::testing::ExitedWithCode(1),
              "^Error params isnt a JSON: [^I]*$");
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EXIT(runAction("{\"primary_host\": " + deep + "}"), ::testing::ExitedWithCode(1),
              "^Error params isnt a JSON: JSON nested deeper than 64 levels\n$");
}

}  // namespace
}  // namespace otx::runner
