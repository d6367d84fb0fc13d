/*
 * Drives PlanRunScreen headlessly against FakeRunner hooks. Those hooks hand back the runner's
 * lines and status up front and record each outside call (arguments, log lines, records,
 * inventories) in a shared Record that the tests inspect afterwards. A visit is init() followed by
 * a ReceiveDataMsg carrying the store's values. With nothing held back, the runner's reports
 * arrive in the same drive, so the run ends and the model becomes the OutcomeProbe that the
 * setup's success or failure builds. Tests that look at the screen mid-run install a filter that
 * drops MailMsg reports past a count, then clear it and call init() again to let the run finish.
 */
#include "wizard/run/plan_run_screen.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/run/plan_run_test_util.h"
#include "wizard/screens/screen_test_util.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using testing::FakeRunner;
using testing::OutcomeProbe;
using testing::shows;
using testing::showsWrapped;
using PlanRunScreenTest = testing::ScreenTest;

// prepare adds console_password and runForm joins the filtered keys with ';', so the runner's
// document is easy to compare: primary_host plus the added password gives
// 'console_password;primary_host;'.
RunSetup testSetup() {
  RunSetup setup;
  setup.title = "Install - Review and install";
  setup.activity = " Installing Quarion... ";
  setup.plan = "qxadm::install";
  setup.keys = {"primary_host", "sshUser", "sshPassword", "sshKeyPath", "config", "currentStep", "totalSteps"};
  setup.localInventory = true;
  setup.prepare = [](Values& v) -> Status {
    v["console_password"] = std::string("pw");
    return {};
  };
  setup.runForm = [](const Values& v) {
    std::string doc;
    for (const auto& [k, _] : v) doc += k + ";";
    return doc;
  };
  setup.success = [](const RunOutcome& o) { return tea::Model(OutcomeProbe{"success screen", o}); };
  setup.failure = [](const RunOutcome& o) { return tea::Model(OutcomeProbe{"failure screen", o}); };
  return setup;
}

// Step 19 of 20 and the log file name sit in the store; extra entries are added or replace an
// existing key, so a test can supply credentials without rebuilding the base.
Values storeValues(Values extra = {}) {
  Values v{{"primary_host", std::string("qx.example.com")},
           {"config", StringMap{{kConfigLogFile, "OTXLog_1.log"}}},
           {kCurrentStepKey, 19},
           {kTotalStepsKey, 20}};
  for (auto& [k, val] : extra) v[k] = val;
  return v;
}

// Runs a whole visit: init, the store's answer, the run to its end.
Headless<PlanRunScreen> runVisit(const FakeRunner& runner, Values store = storeValues()) {
  // With no filter, every report reaches the screen during send(), so the returned harness already
  // holds the OutcomeProbe unless the run could not start.
  Headless<PlanRunScreen> h{PlanRunScreen(testSetup(), runner.hooks())};
  h.init().send(ReceiveDataMsg{std::move(store)});
  return h;
}

// Precondition: the visit has handed over to an OutcomeProbe; as<>() gives nullptr otherwise,
// which is why callers assert on it first.
const RunOutcome& outcomeOf(const Headless<PlanRunScreen>& h) { return h.as<OutcomeProbe>()->outcome; }

TEST_F(PlanRunScreenTest, EveryLineIsLoggedCleanedAndOnlyMilestonesAreShown) {
  FakeRunner runner{.lines = {"Starting \x1b[1mdeploy\x1b[0m\r", "noise\twith tab", "starting in lower case",
                              "Finished deploy", "Failed check", "Finished"},
                    .status = 0};
  auto h = runVisit(runner);
  std::vector<std::string> logged;
  for (const auto& [file, line] : runner.record->logged) {
    EXPECT_EQ(file, "OTXLog_1.log");
    logged.push_back(line);
  }
  // Colour codes, the carriage return and the tab are removed, case is kept, and 'starting in
  // lower case' is logged although it is no milestone.
  EXPECT_EQ(logged, (std::vector<std::string>{"Starting deploy", "noisewith tab", "starting in lower case",
                                              "Finished deploy", "Failed check", "Finished"}));
  ASSERT_NE(h.as<OutcomeProbe>(), nullptr);
  EXPECT_EQ(h.as<OutcomeProbe>()->label, "success screen");
  const auto& o = outcomeOf(h);
  // The outcome keeps all six lines raw, and stepNumber and totalSteps come from the store's 19
  // and 20.
  EXPECT_EQ(o.output.size(), 6u);
  EXPECT_EQ(o.output[0], "Starting \x1b[1mdeploy\x1b[0m\r");  // kept as printed
  EXPECT_EQ(o.stepNumber, 19);
  EXPECT_EQ(o.totalSteps, 20);
  // The outcome is pushed on top as well as taking the step's place.
  EXPECT_EQ(h.deliveredOf<GotoSubscreenMsg>().size(), 1u);
}

TEST_F(PlanRunScreenTest, TheExitStatusNamesTheRecordAndTheScreenThatFollows) {
  struct Case {
    int status;
    const char* screen;
    const char* prefix;
  };
  // Only status 0 leads to the success screen and a success_ record; 1, 2 and -1 all fail.
  for (const auto& c : {Case{0, "success screen", "data/success_install_"}, Case{1, "failure screen", "data/fail_install_"},
                        Case{2, "failure screen", "data/fail_install_"}, Case{-1, "failure screen", "data/fail_install_"}}) {
    SCOPED_TRACE(c.status);
    FakeRunner runner{.lines = {"Finished a"}, .status = c.status};
    auto h = runVisit(runner);
    ASSERT_NE(h.as<OutcomeProbe>(), nullptr);
    EXPECT_EQ(h.as<OutcomeProbe>()->label, c.screen);
    ASSERT_EQ(runner.record->saved.size(), 1u);
    const auto& [path, values] = runner.record->saved[0];
    EXPECT_TRUE(path.starts_with(c.prefix)) << path;
    EXPECT_TRUE(path.ends_with(".json"));
    // For 'data/success_install_' (21 characters) the path is 21 + 15 + 5 = 41 long; for
    // 'data/fail_install_' it is 18 + 15 + 5 = 38.
    EXPECT_EQ(path.size(), std::string(c.prefix).size() + 15 + 5);  // the stamp, then ".json"
    EXPECT_EQ(readText(values, "console_password"), "pw");
    // Shown as absolute paths, in the platform's spelling.
    const std::filesystem::path shownRecord(outcomeOf(h).paramsFilePath);
    EXPECT_TRUE(shownRecord.is_absolute()) << shownRecord;
    EXPECT_EQ(shownRecord.filename(), std::filesystem::path(path).filename());
    EXPECT_EQ(shownRecord.parent_path().filename(), "data");
    EXPECT_EQ(std::filesystem::path(outcomeOf(h).logFilePath).filename(), "OTXLog_1.log");
  }
}

TEST_F(PlanRunScreenTest, TheRunnerGetsThePlanTheDocumentAndTheCredentialsInOrder) {
  FakeRunner runner{.lines = {}, .status = 0};
  runVisit(runner, storeValues({{"sshUser", std::string("admin")},
                                {"sshPassword", std::string("s3cret")},
                                {"sshKeyPath", std::string("/k/id")}}));
  // The filter keeps only primary_host and the console_password that prepare added, so the
  // document holds those two keys; with a password given, the key path is not passed.
  ASSERT_EQ(runner.record->args.size(), 1u);
  EXPECT_EQ(runner.record->args[0],
            (std::vector<std::string>{"plan", "run", "qxadm::install", "--params", "console_password;primary_host;",
                                      "--user", "admin", "--password", "s3cret"}));
  // With localInventory set, the inventory is prepared from the same document the runner is
  // handed.
  EXPECT_EQ(runner.record->inventories, (std::vector<std::string>{"console_password;primary_host;"}));
}

TEST_F(PlanRunScreenTest, CredentialFlagsFollowWhatIsGiven) {
  struct Case {
    const char* user;
    const char* password;
    const char* key;
    std::vector<std::string> tail;
  };
  // --user appears only for a non-empty user; a given password is passed and the key left out, and
  // the key is passed here only when the password is empty.
  const Case cases[] = {
      {"admin", "pw", "/k", {"--user", "admin", "--password", "pw"}},
      {"admin", "", "/k", {"--user", "admin", "--private-key", "/k"}},
      {"admin", "", "", {"--user", "admin"}},
      {"", "pw", "", {"--password", "pw"}},
      {"", "", "", {}},
  };
  for (const auto& c : cases) {
    auto args = planRunArguments("qxadm::install", "{}", c.user, c.password, c.key);
    std::vector<std::string> want{"plan", "run", "qxadm::install", "--params", "{}"};
    want.insert(want.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(args, want) << c.user << "/" << c.password << "/" << c.key;
  }
}

TEST_F(PlanRunScreenTest, AStartErrorShowsWhyAndOffersOnlyTheWayOut) {
  FakeRunner runner{.startError = Error("error getting Sarvik project path: no home")};
  auto h = runVisit(runner);
  ASSERT_NE(h.as<PlanRunScreen>(), nullptr);
  const std::string v = h.view();
  // The title shows the fixed 98% because this setup leaves stepFigures unset.
  EXPECT_TRUE(shows(v, "Progress: 98%")) << v;
  EXPECT_TRUE(shows(v, "💔 Something went wrong!\n\nerror getting Sarvik project path: no home\n"));
  // The log's path is as long as the folder the test runs in: the notice
  // wraps wherever that puts it.
  const std::string logPath = std::filesystem::absolute("OTXLog_1.log").string();
  EXPECT_TRUE(showsWrapped(v, "Please check the full logs here " + logPath + " for more information.")) << v;
  EXPECT_TRUE(shows(v, "CTRL+E: exit"));
  EXPECT_TRUE(runner.record->saved.empty());
  // Enter and down lead nowhere: only ctrl+e asks for the exit warning.
  h.key("enter").key("down");
  EXPECT_TRUE(h.deliveredOf<GoToWarningScreenMsg>().empty());
  h.key("ctrl+e");
  EXPECT_EQ(h.deliveredOf<GoToWarningScreenMsg>().size(), 1u);
}

TEST_F(PlanRunScreenTest, TheScreenStartsBlankAndScrollsToTheNewestMilestone) {
  Headless<PlanRunScreen> h{PlanRunScreen(testSetup(), FakeRunner{}.hooks())};
  h.init();
  const std::string before = h.view();
  EXPECT_TRUE(shows(before, "Install - Review and install")) << before;
  EXPECT_TRUE(shows(before, "Progress: 98%"));
  EXPECT_TRUE(shows(before, "∙∙∙ Installing Quarion..."));
  EXPECT_TRUE(shows(before, "↑↓: scroll"));
  // Before the store answers, the run of this visit exists but shows only its PlanRun::kBlankRows
  // empty rows.
  EXPECT_EQ(h.model().run()->rows().size(), PlanRun::kBlankRows);

  // Drop the reports so the run stays on screen, then take the lines one by one.
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) lines.push_back("Finished step " + std::to_string(i));
  FakeRunner runner{.lines = lines};
  Headless<PlanRunScreen> r{PlanRunScreen(testSetup(), runner.hooks())};
  int passed = 0;
  r.setFilter([&passed](const PlanRunScreen&, tea::Msg m) -> tea::Msg {
    // Of the 30 reports only the first 25 pass, so steps 0 to 24 are finished and the run never
    // reaches its end here.
    if (std::any_cast<MailMsg>(&m) && ++passed > 25) return {};
    return m;
  });
  r.init().send(ReceiveDataMsg{storeValues()});
  const std::string v = r.view();
  EXPECT_TRUE(shows(v, "🏁 Finished step 24")) << v;
  // The bar's own count, beside the title's fixed figure for the step.
  EXPECT_TRUE(shows(v, "Steps of this run: 25 of about " + std::to_string(r.model().run()->bar().totalProgress())))
      << v;
  // The trailing space keeps this from matching 'Finished step 10' to '19', which may still be on
  // screen.
  EXPECT_FALSE(shows(v, "🏁 Finished step 1 "));  // scrolled past
  // Each 'Finished' milestone advances the bar by one: 25 reports passed, 25 steps counted.
  EXPECT_EQ(r.model().run()->bar().currentProgress(), 25);
}

TEST_F(PlanRunScreenTest, ARunPicksUpAfterAnOverlayTookItsReportsAndLosesNoLine) {
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) lines.push_back("line " + std::to_string(i));
  FakeRunner runner{.lines = lines, .status = 0};
  Headless<PlanRunScreen> h{PlanRunScreen(testSetup(), runner.hooks())};
  int seen = 0;
  h.setFilter([&](const PlanRunScreen&, tea::Msg m) -> tea::Msg {
    // From the fourth on, the reports go to an overlay.
    return std::any_cast<MailMsg>(&m) && ++seen >= 4 ? tea::Msg{} : m;
  });
  h.init().send(ReceiveDataMsg{storeValues()});
  // Only the first three reports reached the screen, so three lines are logged so far.
  EXPECT_EQ(runner.record->logged.size(), 3u);
  h.setFilter({});  // the overlay has closed
  // The same run carries on: the seven lines held back are logged in order and the run reaches its
  // outcome.
  h.init();          // and the screen is shown again
  ASSERT_NE(h.as<OutcomeProbe>(), nullptr);
  std::vector<std::string> logged;
  for (const auto& entry : runner.record->logged) logged.push_back(entry.second);
  EXPECT_EQ(logged, lines);
  // A second showing never asks for the data again, so no second run starts.
  EXPECT_EQ(runner.record->args.size(), 1u);
}

TEST_F(PlanRunScreenTest, OnlyTheFirstDataAnswerOfAVisitStartsARun) {
  FakeRunner runner{.lines = {"Starting a", "Finished a"}, .status = 0};
  auto prepared = std::make_shared<int>(0);
  RunSetup setup = testSetup();
  setup.prepare = [prepared](Values& v) -> Status {
    v["console_password"] = "pw" + std::to_string(++*prepared);
    return {};
  };
  Headless<PlanRunScreen> h{PlanRunScreen(setup, runner.hooks())};
  // Reports held back: the run stays on this screen.
  h.setFilter([](const PlanRunScreen&, tea::Msg m) -> tea::Msg { return std::any_cast<MailMsg>(&m) ? tea::Msg{} : m; });
  h.init().send(ReceiveDataMsg{storeValues()});
  // Answers meant for other screens, and a second showing, pass by too.
  h.send(ReceiveDataMsg{storeValues()}).init().send(ReceiveDataMsg{storeValues()});
  // prepare ran once and the run kept the first answer's 'pw1', though three answers came.
  EXPECT_EQ(*prepared, 1);
  EXPECT_EQ(readText(h.model().run()->data(), "console_password"), "pw1");
  EXPECT_EQ(runner.record->args.size(), 1u);
}

TEST_F(PlanRunScreenTest, TheRecordWithThePasswordIsWrittenBeforeTheRunnerStartsAndRenamedAtTheEnd) {
  FakeRunner runner{.lines = {"Finished a"}, .status = 0};
  auto h = runVisit(runner);
  ASSERT_EQ(runner.record->args.size(), 1u);
  // aheadAtStart is taken when exec is called, so a count of 1 shows the started_ record, password
  // included, existed before the runner began.
  EXPECT_EQ(runner.record->aheadAtStart, 1u);
  ASSERT_EQ(runner.record->ahead.size(), 1u);
  EXPECT_TRUE(runner.record->ahead[0].first.starts_with("data/started_install_"));
  EXPECT_EQ(readText(runner.record->ahead[0].second, "console_password"), "pw");
  // The outcome screen names the record under the name it was given.
  ASSERT_NE(h.as<OutcomeProbe>(), nullptr);
  ASSERT_EQ(runner.record->saved.size(), 1u);
  // completeRecord copies the started_ record under its success_ name, and the outcome shows that
  // final name.
  EXPECT_EQ(std::filesystem::path(outcomeOf(h).paramsFilePath).filename(),
            std::filesystem::path(runner.record->saved[0].first).filename());
}

// What the run must write before it starts cannot be written: nothing is
// started, and the operator reads why.
TEST_F(PlanRunScreenTest, ALogOrRecordThatCannotBeWrittenStopsTheRunBeforeTheRunnerStarts) {
  struct Case {
    const char* what;
    FakeRunner runner;
    const char* shown;
  };
  // Both failures come before the inventory is prepared and before exec, so no arguments,
  // inventories or records appear and the screen shows the reason.
  Case cases[] = {
      {"log", FakeRunner{.logError = Error("open OTXLog_1.log: owned by mallory")},
       "the log file OTXLog_1.log cannot be opened; nothing was started: open OTXLog_1.log: owned by"},
      {"record", FakeRunner{.recordError = Error("write data/started_x: No space left on device")},
       "the record of this run cannot be written; nothing was started: write data/started_x: No space"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto h = runVisit(c.runner);
    ASSERT_NE(h.as<PlanRunScreen>(), nullptr);
    EXPECT_TRUE(shows(h.view(), "💔 Something went wrong!")) << h.view();
    EXPECT_TRUE(shows(h.view(), c.shown)) << h.view();
    EXPECT_TRUE(c.runner.record->args.empty());
    EXPECT_TRUE(c.runner.record->inventories.empty());
    EXPECT_TRUE(c.runner.record->saved.empty());
  }
}

TEST_F(PlanRunScreenTest, ARunnerThatCannotBeStartedLeavesNoRecord) {
  FakeRunner runner{.startError = Error("error getting Sarvik project path: no home")};
  auto h = runVisit(runner);
  ASSERT_NE(h.as<PlanRunScreen>(), nullptr);
  // The started_ record is written before exec and removed through discardRecord when exec fails,
  // so ahead ends empty.
  EXPECT_TRUE(runner.record->ahead.empty());
  EXPECT_TRUE(runner.record->saved.empty());
}

TEST_F(PlanRunScreenTest, ALogThatStopsTakingLinesIsReportedOnceAndTheRunGoesOn) {
  FakeRunner runner{.lines = {"Starting a", "Finished a", "Starting b"},
                    .status = 0,
                    .logWriteError = Error("write OTXLog_1.log: No space left on device")};
  Headless<PlanRunScreen> h{PlanRunScreen(testSetup(), runner.hooks())};
  int passed = 0;
  h.setFilter([&passed](const PlanRunScreen&, tea::Msg m) -> tea::Msg {
    // Three reports pass; every log write fails, yet the notice fills a single row and 'Starting
    // b' is still shown.
    if (std::any_cast<MailMsg>(&m) && ++passed > 3) return {};
    return m;
  });
  h.init().send(ReceiveDataMsg{storeValues()});
  const std::string v = h.view();
  EXPECT_TRUE(shows(v, "The log file cannot be written (write OTXLog_1.log: No space left on device); the run goes"))
      << v;
  EXPECT_TRUE(shows(v, "🔨 Starting b"));
  int notices = 0;
  for (const auto& row : h.model().run()->rows()) notices += row.find("cannot be written") != std::string::npos;
  EXPECT_EQ(notices, 1);
  h.setFilter({});
  // With the filter gone the run finishes; failed log writes do not make it a failure.
  h.init();
  ASSERT_NE(h.as<OutcomeProbe>(), nullptr);
  EXPECT_EQ(h.as<OutcomeProbe>()->label, "success screen");
}

}  // namespace
}  // namespace otx::wizard
