/*
 * Tests the discovery step built by fetchInstallDetailsScreen against a fake runner. It covers the
 * arguments and logging, where each outcome leads, a runner that cannot start, repeated data
 * answers, and record naming on disk with the real record hooks. Walk starts the screen, feeds it
 * the operator's values and exposes the overlay pushed last.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/params_document.h"
#include "wizard/run/plan_run_test_util.h"
#include "wizard/session_test_util.h"
#include "wizard/screens/run/run_failure.h"
#include "wizard/screens/screen_test_util.h"
#include "wizard/screens/upgrade/cant_upgrade.h"
#include "wizard/screens/upgrade/fetch_install_details.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using testing::FakeRunner;
using testing::lastSave;
using testing::shows;

using FetchInstallDetailsTest = testing::ScreenTest;
using Discovery = Headless<PlanRunScreen>;

// 2025.11.3 is the highest offer, so an installation reporting it has nothing newer to go to.
const std::vector<ProductVersion> kOffered = {{"2025.11.3", "September 2026", "latest"},
                                              {"2023.8.11", "September 2026", "long-term support"},
                                              {"2021.7.9", "August 2024", "long-term support"}};

// A result line made of a one-element array holding the summary record.
std::string summaryLine(const std::string& status, const std::string& value) {
  return R"([{"target":"qx1.example.test","action":"task","object":"installer::get_infra_summary","status":")" +
         status + R"(","value":)" + value + "}]";
}

// Both a password and a key path are set, to show that only the password is passed. Step 3 of 6
// gives 50%, and the log file is where the runner's lines go.
Values operatorValues() {
  return {{"primary_host", std::string("typed.example.test")},
          {"sshUser", std::string("admin")},
          {kSshPasswordKey, std::string("pw")},
          {"sshKeyPath", std::string("/keys/id")},
          {kCurrentStepKey, 3},
          {kTotalStepsKey, 6},
          {kConfigKey, StringMap{{kConfigLogFile, "OTXLog_1.log"}}}};
}

// The status defaults to 0, a successful exit.
FakeRunner ran(std::vector<std::string> lines, int status = 0) {
  FakeRunner r;
  r.lines = std::move(lines);
  r.status = status;
  return r;
}

struct Walk {
  FakeRunner runner;
  Discovery h;

  // runner is declared before h, so the screen's hooks come from the configured fake.
  explicit Walk(FakeRunner r)
      : runner(std::move(r)),
        h(fetchInstallDetailsScreen({.run = runner.hooks(), .offered = kOffered, .downloadPage = "https://dl.test"})) {
    // The data answer starts the run at once.
    h.init().send(ReceiveDataMsg{operatorValues()});
  }
  // The overlay pushed last, if any.
  std::optional<tea::Model> pushed() const {
    // Only the last GotoSubscreenMsg counts; an earlier one is ignored.
    auto subs = h.deliveredOf<GotoSubscreenMsg>();
    if (subs.empty()) return std::nullopt;
    return subs.back().subscreen;
  }
  template <class T>
  bool pushedA() const {
    auto top = pushed();
    return top && top->as<T>() != nullptr;
  }
};

TEST_F(FetchInstallDetailsTest, TheSummaryRunsWithTheOperatorsAccessAndLogsEveryLine) {
  // Of the four lines, only those starting with Started or Finished are shown; the rest are only
  // logged.
  Walk w(ran({"Started task on qx1", "noise", "Finished task on qx1",
                              summaryLine("success", R"({"qx_version":"2023.8.11","primary_host":"qx1.example.test"})")}, 0));
  ASSERT_EQ(w.runner.record->args.size(), 1u);
  // A password wins over a key path: only one way in is passed.
  EXPECT_EQ(w.runner.record->args[0],
            (std::vector<std::string>{"plan", "run", "installer::get_infra_summary", "-t", "typed.example.test",
                                      "--format", "json", "--user", "admin", "--password", "pw"}));
  // Every output line is logged, noise included, to the log file named in the configuration.
  ASSERT_EQ(w.runner.record->logged.size(), 4u);
  EXPECT_EQ(w.runner.record->logged[1], (std::pair<std::string, std::string>{"OTXLog_1.log", "noise"}));
  ASSERT_EQ(w.runner.record->saved.size(), 1u);
  const auto& [path, params] = w.runner.record->saved[0];
  // Exit 0 puts the record under the success prefix of the upgrade job.
  EXPECT_TRUE(path.starts_with("data/success_upgrade_")) << path;
  EXPECT_EQ(params.size(), 1u);  // of the document's keys only the primary host is here
  EXPECT_EQ(readText(params, "primary_host"), "typed.example.test");
  EXPECT_EQ(w.h.deliveredOf<NextScreenMsg>().size(), 1u);
  // The saved primary host is the reported one, not the name the operator typed.
  EXPECT_EQ(readText(*lastSave(w.h), "primary_host"), "qx1.example.test");
  EXPECT_EQ(readText(*lastSave(w.h), "current_version"), "2023.8.11");
  EXPECT_TRUE(shows(w.h.view(), "🔨 Started task on qx1"));
  EXPECT_TRUE(shows(w.h.view(), "🏁 Finished task on qx1"));
  EXPECT_FALSE(shows(w.h.view(), "noise"));
  EXPECT_TRUE(shows(w.h.view(), "Progress: 50%"));
}

TEST_F(FetchInstallDetailsTest, EachOutcomeLeadsWhereItShould) {
  struct Case {
    const char* name;
    FakeRunner runner;
    const char* overlay;  // "fail", "cant" or "" (moved on)
    const char* savedPrimary;
  };
  // A missing reported host falls back to the typed name, and 2025.11.3 leads to the
  // cannot-upgrade overlay. Exit 2, a failure status and "v.next" all lead to the failure overlay.
  // In every case the saved host is the typed one, since a failure drops the reported qx9.test.
  const Case cases[] = {
      {"no primary host reported", ran({summaryLine("success", R"({"qx_version":"2023.8.11"})")}), "",
       "typed.example.test"},
      {"newest installed", ran({summaryLine("success", R"({"qx_version":"2025.11.3"})")}), "cant",
       "typed.example.test"},
      {"runner failed", ran({"Failed task: unreachable"}, 2), "fail", "typed.example.test"},
      {"status not success",
       ran({summaryLine("failure", R"({"qx_version":"2023.8.11","primary_host":"qx9.test"})")}),
       "fail", "typed.example.test"},
      {"version unreadable", ran({summaryLine("success", R"({"qx_version":"v.next"})")}), "fail",
       "typed.example.test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Walk w(c.runner);
    EXPECT_EQ(w.pushedA<RunFailure>(), std::string(c.overlay) == "fail");
    EXPECT_EQ(w.pushedA<CantUpgrade>(), std::string(c.overlay) == "cant");
    EXPECT_EQ(w.h.deliveredOf<NextScreenMsg>().size(), std::string(c.overlay).empty() ? 1u : 0u);
    ASSERT_TRUE(lastSave(w.h));
    EXPECT_EQ(readText(*lastSave(w.h), "primary_host"), c.savedPrimary);
    const bool failed = std::string(c.overlay) == "fail";
    // The record's prefix follows only the exit status, so the "newest" case, which exits 0, is
    // still filed under success.
    EXPECT_TRUE(w.runner.record->saved.at(0).first.starts_with(c.runner.status ? "data/fail_" : "data/success_"));
    if (failed) {
      EXPECT_TRUE(shows(w.pushed()->view(), "It was not possible to fetch the required information"));
    }
  }
}

TEST_F(FetchInstallDetailsTest, TheUnreadableVersionIsExplainedOnTheFailureScreenAndInTheLog) {
  // The reason for the unreadable version is both added to the overlay's lines and logged last.
  Walk w(ran({summaryLine("success", R"({"qx_version":"v.next"})")}));
  ASSERT_TRUE(w.pushedA<RunFailure>());
  EXPECT_TRUE(shows(w.pushed()->view(), "could not be read")) << w.pushed()->view();
  EXPECT_TRUE(shows(w.runner.record->logged.back().second, "(\"v.next\") could not be read"));
}

TEST_F(FetchInstallDetailsTest, ARunnerThatCannotStartShowsTheErrorAndOffersTheWayOut) {
  FakeRunner broken;
  // The fake fails to start, so no plan runs and the screen shows the error with its exit key.
  broken.startError = Error("no project folder");
  Walk w(broken);
  const auto v = w.h.view();
  EXPECT_TRUE(shows(v, "💔 Something went wrong!"));
  EXPECT_TRUE(shows(v, "no project folder"));
  EXPECT_TRUE(shows(v, "CTRL+E: exit"));
  w.h.key("ctrl+e");
  EXPECT_EQ(w.h.deliveredOf<GoToWarningScreenMsg>().size(), 1u);
}

TEST_F(FetchInstallDetailsTest, ASecondDataAnswerStartsASecondRunWithItsOwnRecord) {
  Walk w(ran({"Failed", "x"}, 1));
  // Each data answer starts a fresh run, giving a second call, a second record and a second
  // overlay.
  w.h.send(ReceiveDataMsg{operatorValues()});
  EXPECT_EQ(w.runner.record->args.size(), 2u);
  EXPECT_EQ(w.runner.record->saved.size(), 2u);
  EXPECT_EQ(w.h.deliveredOf<GotoSubscreenMsg>().size(), 2u);
}

// The record is written ahead and renamed at the end, as a plan run's: a file
// already under the name it would take is kept, and the record lands beside it.
TEST_F(FetchInstallDetailsTest, TheRecordNeverTakesTheNameOfAFileAlreadyThere) {
  testing::TempWorkDir dir;
  FakeRunner runner = ran({"Failed", "x"}, 1);
  // The fake runner's hooks with the real record functions swapped in, so records reach the
  // temporary folder.
  RunHooks hooks = runner.hooks();
  const RunHooks real = RunHooks::real();
  hooks.saveRecord = real.saveRecord;
  hooks.writeRecordAhead = real.writeRecordAhead;
  hooks.completeRecord = real.completeRecord;
  hooks.discardRecord = real.discardRecord;
  // The name comes from hooks.now(), so the planted file has exactly the name the failed run's
  // record would take.
  const std::string name = paramsFileName(ParamsJob::kUpgrade, hooks.now());
  std::filesystem::create_directory("data");
  std::filesystem::permissions("data", std::filesystem::perms::owner_all);
  // A file already under the name the failed record would get.
  testing::writeText("data/fail_" + name, "planted");

  Discovery h(fetchInstallDetailsScreen({.run = hooks, .offered = kOffered, .downloadPage = ""}));
  h.init().send(ReceiveDataMsg{operatorValues()});

  ASSERT_EQ(h.deliveredOf<GotoSubscreenMsg>().size(), 1u);
  EXPECT_EQ(testing::readText("data/fail_" + name), "planted");
  // Drops ".json" (five characters) and adds "_2.json", the name the record takes beside the
  // planted file.
  const std::string beside = "data/fail_" + name.substr(0, name.size() - 5) + "_2.json";
  ASSERT_TRUE(std::filesystem::exists(beside));
  EXPECT_TRUE(shows(testing::readText(beside), "typed.example.test")) << testing::readText(beside);
  // The record is readable and writable by its owner only.
  EXPECT_EQ(testing::modeOf(beside), 0600u);
  // Once the record is complete, the file written ahead under started_ is gone.
  EXPECT_FALSE(std::filesystem::exists("data/started_" + name));
}

}  // namespace
}  // namespace otx::wizard
