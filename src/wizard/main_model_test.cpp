/*
 * Drives MainModel headlessly through the real workflow tables, building every screen as a probe
 * whose view is its label, so each walk can be checked as a list of (screen, step number) pairs.
 * ENTER moves forward and ctrl+b moves back. SaveDataMsg is sent before SetWorkflowMsg so that the
 * step conditions read those values. Other tests cover the overlay stack, the exit warning and
 * CTRL+C, how the terminal size reaches screens, and how data requests are answered and cleared.
 */
#include "wizard/main_model.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/probe_screen_test_util.h"
#include "wizard/screens/entry/exit_warning.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {
namespace {

using testing::probe;
using testing::ProbeScreen;
using Driver = otx::testing::Headless<MainModel>;

// The array is indexed by the ScreenId's integer value, so its order has to follow the order of
// ScreenId's enumerators.
const char* label(ScreenId id) {
  static const char* const kLabels[] = {
      "managingNodes", "disasterRecovery", "sizingCompilers", "compilerCalculation",
      "sizingSummary", "version", "downloadMode", "sshAccessChoice", "sshUser",
      "sshCredentials", "sshKeyFilePicker", "primaryServer", "altDns", "primaryReplica",
      "database", "databaseReplica", "compilerHosts", "summary", "installSarvik",
      "installSarvikProgress", "installProgress", "upgradePrimaryServer", "fetchInstallDetails",
      "conversionRequired", "confirmConvert", "convertProgress", "currentInstall",
      "continueUpgrade", "upgradeProgress"};
  return kLabels[static_cast<int>(id)];
}

// Giving each entry screen its own label lets a test tell from view() alone which of them is on
// top.
EntryScreens testEntry() {
  return {.choice = [] { return probe("choice"); },
          .exitWarning = [] { return probe("warning"); },
          .sessionList = [] { return probe("sessions"); }};
}

// The real tables with a probe for every screen.
MainModel fullWizard(bool runnerUnusable = false) {
  // In the expected walks below, installSarvik and installSarvikProgress appear only in the case
  // where this hook returns true.
  ConditionHooks hooks{.runnerUnusable = [runnerUnusable] { return runnerUnusable; }};
  // Every ScreenId gets a screen in either mode, so no step is left out of the tables for lack of
  // one.
  auto source = [](ScreenId id, Mode) -> std::optional<tea::Model> { return probe(label(id)); };
  return MainModel(std::make_shared<WorkflowTable>(buildWorkflows(source, hooks)), testEntry());
}

using Visit = std::pair<std::string, int>;  // screen shown, step number

// Starts `workflow` with `store` saved first and presses ENTER until nothing changes.
std::vector<Visit> walkForward(Driver& d, const std::string& workflow, Values store) {
  // SaveDataMsg merges into the store before the workflow starts, so every step condition sees
  // these values from the first step on.
  d.send(SaveDataMsg{std::move(store)}).send(SetWorkflowMsg{workflow});
  std::vector<Visit> seen{{d.view(), d.model().currentStepNumber()}};
  // Forty presses go past the longest walk (21 visits); presses after the last step change
  // nothing, so the loop ends on the final screen.
  for (int i = 0; i < 40; ++i) {
    d.key("enter");
    // A visit is recorded only when it differs from the one before, so the surplus presses at the
    // end add nothing.
    if (Visit v{d.view(), d.model().currentStepNumber()}; v != seen.back()) seen.push_back(v);
  }
  return seen;
}

// Step numbers are fixed by the table rather than by what is shown. In the first case a hidden
// block makes the numbers jump from 2 to 5, from 10 to 15 and from 15 to 17. Steps excluded from
// the count share the number of the step before, such as the SSH screens that all show 8.
TEST(MainModelTest, InstallWorkflowShowsStepsByConditionWithFixedNumbers) {
  struct Case {
    const char* what;
    Values store;
    bool runnerUnusable;
    std::vector<Visit> expected;
  };
  const std::string browse = "Browse directories for the SSH key file.";
  const std::vector<Case> cases = {
      {"small, no disaster recovery",
       {{"managed_node_count", std::string("1999")}, {"disaster_recovery_enabled", false}},
       false,
       {{"managingNodes", 1}, {"disasterRecovery", 2}, {"sizingSummary", 5}, {"version", 6},
        {"downloadMode", 7}, {"sshAccessChoice", 8}, {"primaryServer", 9}, {"altDns", 10},
        {"summary", 15}, {"installProgress", 17}}},
      {"medium: compilers, no database",
       {{"managed_node_count", std::string("19999")}},
       false,
       {{"managingNodes", 1}, {"disasterRecovery", 2}, {"sizingCompilers", 3},
        {"sizingSummary", 5}, {"version", 6}, {"downloadMode", 7}, {"sshAccessChoice", 8},
        {"primaryServer", 9}, {"altDns", 10}, {"compilerHosts", 14}, {"summary", 15},
        {"installProgress", 17}}},
      {"disaster recovery below 20000: replica but no database replica",
       {{"managed_node_count", std::string("1999")}, {"disaster_recovery_enabled", true}},
       false,
       {{"managingNodes", 1}, {"disasterRecovery", 2}, {"sizingSummary", 5}, {"version", 6},
        {"downloadMode", 7}, {"sshAccessChoice", 8}, {"primaryServer", 9}, {"altDns", 10},
        {"primaryReplica", 11}, {"summary", 15}, {"installProgress", 17}}},
      {"everything: large, disaster recovery, SSH key browsing, runner missing",
       {{"managed_node_count", std::string("20000")}, {"disaster_recovery_enabled", true},
        {"compilerCalculation", true}, {"sshCredentialsRequired", true}, {"sshCredType", browse}},
       true,
       {{"managingNodes", 1}, {"disasterRecovery", 2}, {"sizingCompilers", 3},
        {"compilerCalculation", 4}, {"sizingSummary", 5}, {"version", 6}, {"downloadMode", 7},
        {"sshAccessChoice", 8}, {"sshUser", 8}, {"sshCredentials", 8}, {"sshKeyFilePicker", 8},
        {"primaryServer", 9}, {"altDns", 10}, {"primaryReplica", 11}, {"database", 12},
        {"databaseReplica", 13}, {"compilerHosts", 14}, {"summary", 15}, {"installSarvik", 16},
        {"installSarvikProgress", 16}, {"installProgress", 17}}},
      {"an empty database host hides the database replica; SSH password needs no key picker",
       {{"managed_node_count", std::string("20000")}, {"disaster_recovery_enabled", true},
        {"primary_postgresql_host", std::string()}, {"sshCredentialsRequired", true},
        {"sshCredType", std::string("Use an SSH password.")}},
       false,
       {{"managingNodes", 1}, {"disasterRecovery", 2}, {"sizingCompilers", 3},
        {"sizingSummary", 5}, {"version", 6}, {"downloadMode", 7}, {"sshAccessChoice", 8},
        {"sshUser", 8}, {"sshCredentials", 8}, {"primaryServer", 9}, {"altDns", 10},
        {"primaryReplica", 11}, {"database", 12}, {"compilerHosts", 14}, {"summary", 15},
        {"installProgress", 17}}},
      {"missing node count and a non-integer count behave as 0",
       {{"managed_node_count", std::string("lots")}},
       false,
       {{"managingNodes", 1}, {"disasterRecovery", 2}, {"sizingSummary", 5}, {"version", 6},
        {"downloadMode", 7}, {"sshAccessChoice", 8}, {"primaryServer", 9}, {"altDns", 10},
        {"summary", 15}, {"installProgress", 17}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Driver d(fullWizard(c.runnerUnusable));
    d.init();
    auto forward = walkForward(d, kInstallWorkflow, c.store);
    EXPECT_EQ(forward, c.expected);
    // The total is 17 in every case, however many steps the conditions hide.
    EXPECT_EQ(readInt(d.model().store(), kTotalStepsKey), 17);

    // Back again: the same steps in reverse, then the choice screen. The
    // presses past the end left the position one past the last step, so the
    // first press shows the last step again.
    d.key("ctrl+b");
    std::vector<Visit> back{{d.view(), d.model().currentStepNumber()}};
    // The loop makes forward.size() minus one more presses, so back has the same length as forward
    // and must equal it in reverse.
    for (std::size_t i = 1; i < forward.size(); ++i) {
      d.key("ctrl+b");
      back.push_back({d.view(), d.model().currentStepNumber()});
    }
    std::vector<Visit> reversed(forward.rbegin(), forward.rend());
    EXPECT_EQ(back, reversed);
    // Going back from the first step of the first stage puts the entry choice back, since
    // prevStage restores lastKnownScreen_ once the stage index drops below zero.
    d.key("ctrl+b");
    EXPECT_EQ(d.view(), "choice");
  }
}

// With convert_required set, three conversion screens share step 4 with fetchInstallDetails, and
// continueUpgrade takes step 5 in place of currentInstall; step 3 is shown in neither walk.
TEST(MainModelTest, UpgradeWorkflowSwapsConversionAndCurrentInstallation) {
  const std::vector<std::pair<Values, std::vector<Visit>>> cases = {
      {{},
       {{"upgradePrimaryServer", 1}, {"sshAccessChoice", 2}, {"fetchInstallDetails", 4},
        {"currentInstall", 5}, {"version", 6}, {"downloadMode", 7}, {"summary", 8},
        {"upgradeProgress", 9}}},
      {{{"convert_required", true}},
       {{"upgradePrimaryServer", 1}, {"sshAccessChoice", 2}, {"fetchInstallDetails", 4},
        {"conversionRequired", 4}, {"confirmConvert", 4}, {"convertProgress", 4},
        {"continueUpgrade", 5}, {"version", 6}, {"downloadMode", 7}, {"summary", 8},
        {"upgradeProgress", 9}}},
  };
  for (const auto& [store, expected] : cases) {
    Driver d(fullWizard());
    d.init();
    EXPECT_EQ(walkForward(d, kUpgradeWorkflow, store), expected);
    EXPECT_EQ(readInt(d.model().store(), kTotalStepsKey), 9);
  }
}

TEST(MainModelTest, NumbersExcludedStepsWithTheStepBefore) {
  auto step = [](const char* label, bool excluded) {
    return Step{.screen = probe(label), .excludedFromStepCount = excluded};
  };
  Stage first{.steps = {step("x", false)}};
  Stage second{.steps = {step("a", false), step("b", true), step("c", false)}};
  Stage third{.steps = {step("d", false)}};
  auto w = makeWorkflow("w", {first, Stage{}, second, third});
  // An excluded step repeats the number before it, so x, a, b, c and d get 1, 2, 2, 3 and 4, and
  // the total counts only the 4 distinct numbers.
  numberSteps(w);
  std::vector<int> numbers;
  for (const auto& s : *w.stages) {
    for (const auto& st : s.steps) numbers.push_back(st.stepNumber);
  }
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 2, 3, 4}));
  EXPECT_EQ(w.totalSteps, 4);
  EXPECT_EQ((*w.stages)[1].steps[1].totalSteps, 4);
}

// The first ctrl+b shows managingNodes and the second leaves to the choice screen. The workflow
// name is kept, and choosing the workflow again resets the indexes and writes step 1 to the store.
TEST(MainModelTest, BackFromTheFirstStepShowsTheChoiceAndChoosingAgainRestarts) {
  Driver d(fullWizard());
  d.init();
  d.send(SetWorkflowMsg{kInstallWorkflow}).key("enter");
  EXPECT_EQ(d.view(), "disasterRecovery");
  d.key("ctrl+b").key("ctrl+b");
  EXPECT_EQ(d.view(), "choice");
  EXPECT_EQ(d.model().workflowName(), kInstallWorkflow);
  d.send(SetWorkflowMsg{kInstallWorkflow});
  EXPECT_EQ(d.view(), "managingNodes");
  EXPECT_EQ(readInt(d.model().store(), kCurrentStepKey), 1);
}

// After the extra presses the stage index stays one past the last step, so the first ctrl+b shows
// upgradeProgress again and the second shows summary.
TEST(MainModelTest, NextOnTheLastStepChangesNothingAndBackShowsItAgain) {
  Driver d(fullWizard());
  d.init();
  walkForward(d, kUpgradeWorkflow, {});
  ASSERT_EQ(d.view(), "upgradeProgress");
  d.key("enter").key("enter");
  EXPECT_EQ(d.view(), "upgradeProgress");
  d.key("ctrl+b");
  EXPECT_EQ(d.view(), "upgradeProgress");
  d.key("ctrl+b");
  EXPECT_EQ(d.view(), "summary");
}

TEST(MainModelTest, UnknownWorkflowsAndStepNamesAreIgnored) {
  Driver d(fullWizard());
  d.init();
  // Names must match a table key exactly; an empty name, an unknown name and a name in another
  // case all leave the choice screen showing.
  for (const char* name : {"", "qxRemove", "QXINSTALL"}) d.send(SetWorkflowMsg{name});
  EXPECT_EQ(d.view(), "choice");
  EXPECT_TRUE(d.model().workflowName().empty());
  d.send(GoToScreenMsg{"version"});  // no workflow yet
  EXPECT_EQ(d.view(), "choice");

  d.send(SetWorkflowMsg{kInstallWorkflow});
  // goToScreen searches only the current workflow's stages, so a step name from the upgrade
  // workflow changes nothing.
  d.send(GoToScreenMsg{"conversionRequired"});  // a step of the other workflow
  EXPECT_EQ(d.view(), "managingNodes");
  d.send(GoToScreenMsg{"version"});
  EXPECT_EQ(d.view(), "version");
  EXPECT_EQ(readInt(d.model().store(), kCurrentStepKey), 6);
  d.key("ctrl+b");  // back from the second stage's first step: the last sizing step
  EXPECT_EQ(d.view(), "sizingSummary");
}

// The source builds a screen only for the version step. The expectations below show the install
// workflow reduced to that single step with a total of 1, and the upgrade workflow is replaced by
// one with no stages, which setWorkflow ignores.
TEST(MainModelTest, AWorkflowWithoutStepsIsNotStarted) {
  auto source = [](ScreenId id, Mode) -> std::optional<tea::Model> {
    if (id == ScreenId::kVersion) return probe("version");
    return std::nullopt;
  };
  auto table = std::make_shared<WorkflowTable>(buildWorkflows(source, {}));
  (*table)[kUpgradeWorkflow] = makeWorkflow(kUpgradeWorkflow, {});
  Driver d(MainModel(table, testEntry()));
  d.init().send(SetWorkflowMsg{kUpgradeWorkflow});
  EXPECT_EQ(d.view(), "choice");
  d.send(SetWorkflowMsg{kInstallWorkflow});
  EXPECT_EQ(d.view(), "version");
  EXPECT_EQ(readInt(d.model().store(), kTotalStepsKey), 1);
  // ENTER on the only step changes nothing, the first ctrl+b shows version again, and the second
  // leaves to the choice screen.
  d.key("enter").key("ctrl+b").key("ctrl+b");
  EXPECT_EQ(d.view(), "choice");
}

TEST(MainModelTest, OverlaysCloseOneAtATimeAndTheStepReloadsItsData) {
  Driver d(fullWizard());
  d.init().send(SetWorkflowMsg{kInstallWorkflow});
  // Saved so the test can show that closing one of two overlays does not rerun the step's init.
  const int stepInits = *d.model().currentScreen().as<ProbeScreen>()->inits;

  d.send(GotoSubscreenMsg{probe("first")}).send(GotoSubscreenMsg{probe("second")});
  EXPECT_EQ(d.view(), "second");
  d.send(SaveDataMsg{{{"a", 7}}}).send(GetDataMsg{{"a"}});
  // Data answers go to the overlay on top, not to the step underneath.
  EXPECT_FALSE(d.model().currentScreen().as<ProbeScreen>()->received.contains("a"));

  d.key("ctrl+b");
  EXPECT_EQ(d.view(), "first");
  // Popping from two overlays to one runs the init of the remaining overlay, not of the step.
  EXPECT_EQ(*d.model().currentScreen().as<ProbeScreen>()->inits, stepInits);
  d.key("ctrl+b");
  EXPECT_EQ(d.view(), "managingNodes");
  // Closing the last overlay runs the step's init again, and the data it then receives includes
  // the value saved while the overlays were open.
  EXPECT_EQ(*d.model().currentScreen().as<ProbeScreen>()->inits, stepInits + 1);
  EXPECT_EQ(readInt(d.model().currentScreen().as<ProbeScreen>()->received, "a"), 7);

  // ExitSubscreensMsg drops the whole stack at once and runs the step's init.
  d.send(GotoSubscreenMsg{probe("x")}).send(GotoSubscreenMsg{probe("y")}).send(ExitSubscreensMsg{});
  EXPECT_EQ(d.view(), "managingNodes");
  EXPECT_EQ(d.model().overlayCount(), 0u);
}

TEST(MainModelTest, WarningOverlayReturnsToTheSameStep) {
  Driver d(fullWizard());
  d.init().send(SetWorkflowMsg{kInstallWorkflow}).key("enter");
  d.key("ctrl+e");
  EXPECT_EQ(d.view(), "warning");
  EXPECT_EQ(d.model().overlayCount(), 1u);
  // With exactly one overlay, PrevScreenMsg clears the stack and shows the step underneath, not
  // the step before it.
  d.send(PrevScreenMsg{});
  EXPECT_EQ(d.view(), "disasterRecovery");
  EXPECT_EQ(d.model().overlayCount(), 0u);
}

// The real warning, the probes elsewhere.
MainModel wizardWithRealWarning() {
  EntryScreens entry = testEntry();
  entry.exitWarning = [] { return tea::Model(ExitWarning()); };
  ConditionHooks hooks{.runnerUnusable = [] { return false; }};
  auto source = [](ScreenId id, Mode) -> std::optional<tea::Model> { return probe(label(id)); };
  return MainModel(std::make_shared<WorkflowTable>(buildWorkflows(source, hooks)), entry);
}

TEST(MainModelTest, CtrlCAsksThroughTheWarningAndASecondOneLeaves) {
  Driver d(wizardWithRealWarning());
  d.init().send(SetWorkflowMsg{kInstallWorkflow});
  // The first CTRL+C pushes the warning; the second finds it on top and returns quit.
  d.key("ctrl+c");
  EXPECT_EQ(d.model().overlayCount(), 1u);
  EXPECT_FALSE(d.quitRequested());
  d.key("ctrl+c");
  EXPECT_TRUE(d.quitRequested());
}

// A run's outcome screen can arrive just after the operator pressed CTRL+C:
// the warning stays on top, so a second CTRL+C still leaves, and the outcome
// shows, and asks for its data, once the operator stays.
TEST(MainModelTest, AnOverlayArrivingUnderTheOpenWarningWaitsBeneathIt) {
  for (const bool stay : {false, true}) {
    SCOPED_TRACE(stay ? "stay" : "leave");
    Driver d(wizardWithRealWarning());
    // The resize comes first so that pushOverlay, which sends only the size to an overlay slipped
    // under the warning, has a size to send.
    d.init().resize(90, 20).send(SetWorkflowMsg{kInstallWorkflow});
    d.key("ctrl+c");
    const std::string warning = d.view();
    tea::Model outcome = probe("outcome");
    const auto inits = outcome.as<ProbeScreen>()->inits;
    // The outcome is inserted beneath the warning, so the view stays the warning, two overlays are
    // open and the outcome's init has not run.
    d.send(GotoSubscreenMsg{outcome});
    EXPECT_EQ(d.view(), warning);
    EXPECT_EQ(d.model().overlayCount(), 2u);
    EXPECT_EQ(*inits, 0);
    if (!stay) {
      d.key("ctrl+c");
      EXPECT_TRUE(d.quitRequested());
      continue;
    }
    // With two overlays, PrevScreenMsg pops the warning and runs the init of the overlay now on
    // top, which raises the count to 1.
    d.send(PrevScreenMsg{});  // "No, I want to stay"
    EXPECT_EQ(d.view(), "outcome");
    EXPECT_EQ(*inits, 1);
    EXPECT_FALSE(d.quitRequested());
  }
}

TEST(MainModelTest, EveryScreenKnowsTheTerminalSize) {
  Driver d(fullWizard());
  auto width = [&d] { return d.model().currentScreen().as<ProbeScreen>()->width; };
  d.init().resize(100, 30);
  EXPECT_EQ(width(), 100);
  d.send(SetWorkflowMsg{kInstallWorkflow});
  EXPECT_EQ(width(), 100);  // a step screen fresh from its record gets it first
  d.key("ctrl+e");
  // update sends a size to the current step and to every overlay, so the step hidden under the
  // warning still gets 40.
  d.resize(40, 10);  // while the warning is open
  d.send(PrevScreenMsg{});
  EXPECT_EQ(width(), 40);
  // The next step gets the size when it is entered, before its init runs.
  d.key("enter");
  EXPECT_EQ(width(), 40);
}

// returnToLoadSession clears the overlays, puts a fresh choice screen in place of the step and
// pushes the session list over it, so one ctrl+b shows the choice.
TEST(MainModelTest, ReturnToLoadSessionPutsTheListOverAFreshChoice) {
  Driver d(fullWizard());
  d.init().send(SetWorkflowMsg{kInstallWorkflow}).send(GotoSubscreenMsg{probe("other")});
  d.send(ReturnToLoadSessionMsg{});
  EXPECT_EQ(d.view(), "sessions");
  EXPECT_EQ(d.model().overlayCount(), 1u);
  d.key("ctrl+b");
  EXPECT_EQ(d.view(), "choice");
}

TEST(MainModelTest, DataRequestsAnswerPresentKeysAndClearingKeepsConfig) {
  Driver d(fullWizard());
  d.init();
  d.send(SaveDataMsg{{{"a", std::string("x")},
                      {kConfigKey, StringMap{{"OTXLog", "l.log"}}},
                      {kToggledControlsKey, true},
                      {"primary_host", std::string("h")}}});
  // An empty save changes nothing, and a later save overwrites the earlier "a".
  d.send(SaveDataMsg{{}}).send(SaveDataMsg{{{"a", std::string("y")}}});
  // Only keys present in the store are answered, so "b" is left out and the answer holds a single
  // value.
  d.send(GetDataMsg{{"a", "b"}});
  auto answers = d.deliveredOf<ReceiveDataMsg>();
  ASSERT_FALSE(answers.empty());
  EXPECT_EQ(answers.back().values.size(), 1u);
  EXPECT_EQ(readText(answers.back().values, "a"), "y");
  EXPECT_EQ(readText(d.model().store(), "primary_host"), "h");

  d.send(ClearDataMsg{});
  const auto& store = d.model().store();
  // After clearing, only the config and toggled-controls entries remain; "a" and primary_host are
  // gone.
  EXPECT_EQ(store.size(), 2u);
  EXPECT_EQ(readBool(store, kToggledControlsKey), true);
  EXPECT_EQ(readStringMap(store, kConfigKey)->at("OTXLog"), "l.log");
  // An empty key list gives an empty answer.
  d.send(GetDataMsg{{}});
  EXPECT_TRUE(d.deliveredOf<ReceiveDataMsg>().back().values.empty());
}

}  // namespace
}  // namespace otx::wizard
