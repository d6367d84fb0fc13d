/*
 * Drives the failure, retry and success overlays headlessly with key presses, then checks their
 * rendered text and the messages they deliver. `namesOf` turns the delivered messages into short
 * names, so a test can compare a whole sequence in order. The RetryThroughTheEngine fixture builds
 * a full MainModel in which every screen is a probe. It opens a failure overlay and then the retry
 * overlay on top of it, so the store, the overlay count and the current step can be checked after
 * each retry choice.
 */
#include <gtest/gtest.h>

#include "support/headless.h"
#include "wizard/main_model.h"
#include "wizard/messages.h"
#include "wizard/probe_screen_test_util.h"
#include "wizard/screens/entry/final_screen.h"
#include "wizard/screens/run/install_success.h"
#include "wizard/screens/run/retry_run.h"
#include "wizard/screens/run/run_failure.h"
#include "wizard/screens/screen_test_util.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using testing::lastSave;
using testing::shows;
using OutcomeScreensTest = testing::ScreenTest;

// Every failure test uses the install texts and the same two paths, so the path assertions can
// match them literally.
RunFailure failure(const std::vector<std::string>& lines) {
  return RunFailure(installFailureTexts(), lines, "/work/OTXLog_20240501_093015.log",
                    "/work/data/fail_install_20240501_093015.json");
}

// Keeps the delivery order and drops any message type not listed, so an expected list names only
// the navigation and data messages a key produced.
template <class M>
std::vector<std::string> namesOf(const Headless<M>& h) {
  std::vector<std::string> names;
  for (const auto& m : h.delivered()) {
    if (std::any_cast<ClearDataMsg>(&m)) names.push_back("clear");
    if (auto* w = std::any_cast<SetWorkflowMsg>(&m)) names.push_back("workflow " + w->workflow);
    if (auto* g = std::any_cast<GoToScreenMsg>(&m)) names.push_back("go to " + g->screenName);
    if (std::any_cast<ExitSubscreensMsg>(&m)) names.push_back("exit overlays");
    if (std::any_cast<PrevScreenMsg>(&m)) names.push_back("back");
    if (std::any_cast<GoToWarningScreenMsg>(&m)) names.push_back("warning");
    if (std::any_cast<SaveDataMsg>(&m)) names.push_back("save");
  }
  return names;
}

TEST_F(OutcomeScreensTest, TheFailureShowsTheCleanedOutputAndWhereTheFilesAre) {
  // The first line mixes colour sequences, a tab and a carriage return, and the test expects
  // "Starting deploynow" once they are removed. The last line carries a terminal title sequence,
  // whose readable words must still show while the sequence itself must not reach the raw view.
  Headless<RunFailure> h{failure({"Starting \x1b[32mdeploy\x1b[0m\tnow\r", "# Summary",
                                  "evil \x1b]0;owned\x07 title"})};
  h.init();
  const std::string v = h.view();
  EXPECT_TRUE(shows(v, "Install - Review and install")) << v;
  EXPECT_TRUE(shows(v, "Progress: Interrupted"));
  EXPECT_TRUE(shows(v, "❌ Your installation is incomplete."));
  EXPECT_TRUE(shows(v, "Starting deploynow"));
  EXPECT_TRUE(shows(v, "Summary"));
  EXPECT_FALSE(shows(h.rawView(), "\x1b]0;owned"));  // the title change cannot act
  EXPECT_TRUE(shows(v, "owned"));
  EXPECT_TRUE(shows(v, "To retry installation, press"));
  EXPECT_TRUE(shows(v, "The log file is located here:\n/work/OTXLog_20240501_093015.log"));
  EXPECT_TRUE(shows(v, "can be found here:\n/work/data/fail_install_20240501_093015.json"));
  EXPECT_TRUE(shows(v, "╭"));
  // As tall as its lines: the bottom of the box follows the last one.
  const auto last = v.find(" title ");
  ASSERT_NE(last, std::string::npos) << v;
  // The line right after the last output line must start with the box's bottom corner, which
  // proves the box grew no taller than its content.
  EXPECT_EQ(v.substr(v.find('\n', last) + 1, std::string("╰").size()), "╰") << v;
  EXPECT_TRUE(shows(v, "CTRL+R: retry"));
  EXPECT_FALSE(shows(v, "CTRL+H"));
  // A received toggle of false makes the key line show only the CTRL+K hint and drop the CTRL+R
  // entry.
  h.send(ReceiveDataMsg{{{kToggledControlsKey, false}}});
  EXPECT_TRUE(shows(h.view(), "CTRL+K: show keyboard shortcuts")) << h.view();
  EXPECT_FALSE(shows(h.view(), "CTRL+R: retry"));
}

TEST_F(OutcomeScreensTest, TheFailureKeysRetryLeaveToggleOrScroll) {
  struct Case {
    const char* key;
    std::vector<std::string> want;
  };
  // CTRL+E asks for the warning screen and CTRL+K saves the toggle. ENTER and CTRL+B deliver
  // nothing, because the failure screen's key map has neither continue nor back.
  const Case cases[] = {{"ctrl+e", {"warning"}}, {"ctrl+k", {"save"}}, {"enter", {}}, {"ctrl+b", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Headless<RunFailure> h{failure({"one"})};
    h.init().key(c.key);
    EXPECT_EQ(namesOf(h), c.want);
  }
  Headless<RunFailure> h{failure({"one"})};
  h.init().key("ctrl+k");  // the full key help is the default
  // The first toggle saves false and the second saves true, because the screen starts with the
  // full key help shown.
  EXPECT_EQ(readBool(*lastSave(h), kToggledControlsKey), false);
  h.key("ctrl+k");
  EXPECT_EQ(readBool(*lastSave(h), kToggledControlsKey), true);
  h.key("ctrl+r");
  auto pushed = h.deliveredOf<GotoSubscreenMsg>();
  ASSERT_EQ(pushed.size(), 1u);
  ASSERT_NE(pushed[0].subscreen.as<RetryRun>(), nullptr);
  EXPECT_TRUE(shows(pushed[0].subscreen.view(), "Retry installation"));
}

TEST_F(OutcomeScreensTest, TheFailureScrollsItsOutputAndKeepsOnlyTheLastLines) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < RunFailure::kShownLines + 5; ++i) lines.push_back("line " + std::to_string(i));
  Headless<RunFailure> h{failure(lines)};
  h.init();
  EXPECT_TRUE(shows(h.view(), "line 5\n") || shows(h.view(), "line 5 "));
  EXPECT_FALSE(shows(h.view(), "line 4 "));
  EXPECT_FALSE(shows(h.view(), "line 4\n"));
  const std::string top = h.view();
  h.key("down");
  EXPECT_NE(h.view(), top);
  EXPECT_FALSE(shows(h.view(), "line 5 "));
  h.resize(80, 24);
  // The count is two: one clear from `init` and one from the resize, which also refits the box.
  EXPECT_EQ(h.clearRequests(), 2);  // init and the resize
}

TEST_F(OutcomeScreensTest, RetryChoicesSwitchWithEitherArrow) {
  Headless<RetryRun> h{RetryRun(Mode::kInstall)};
  h.init();
  EXPECT_TRUE(shows(h.view(), "Retry installation"));
  EXPECT_FALSE(shows(h.view(), "Progress"));
  EXPECT_TRUE(shows(h.view(), "[*] Yes, I want to start a new install setup."));
  h.key("up");
  // With two rows, "up" from row 0 wraps to row 1 and "down" from row 1 returns to row 0, so
  // either arrow switches the choice.
  EXPECT_EQ(h.model().selected(), 1);
  h.key("down");
  EXPECT_EQ(h.model().selected(), 0);
  h.key("down");
  EXPECT_TRUE(shows(h.view(), "[*] No, I want to review my existing setup details and retry installation."));
}

TEST_F(OutcomeScreensTest, RetryKeysSendTheirMessagesInOrder) {
  struct Case {
    Mode mode;
    std::vector<std::string> keys;
    std::vector<std::string> want;
  };
  // Starting afresh clears the store before it sets the workflow. Reviewing sets the workflow and
  // jumps to the version step with no clear. Both choices end by closing the overlays. Back sends
  // only "back", and exit saves before the warning.
  const Case cases[] = {
      {Mode::kInstall, {"enter"}, {"clear", "workflow qxInstall", "exit overlays"}},
      {Mode::kInstall, {"down", "enter"}, {"workflow qxInstall", "go to version", "exit overlays"}},
      {Mode::kUpgrade, {"enter"}, {"clear", "workflow qxUpgrade", "exit overlays"}},
      {Mode::kUpgrade, {"up", "enter"}, {"workflow qxUpgrade", "go to version", "exit overlays"}},
      {Mode::kInstall, {"ctrl+b"}, {"back"}},
      {Mode::kUpgrade, {"ctrl+e"}, {"save", "warning"}},
  };
  for (const auto& c : cases) {
    // The first expected name labels each case in a failure message.
    SCOPED_TRACE(c.want.front());
    Headless<RetryRun> h{RetryRun(c.mode)};
    h.init();
    for (const auto& k : c.keys) h.key(k);
    EXPECT_EQ(namesOf(h), c.want);
  }
}

TEST_F(OutcomeScreensTest, RetryInUpgradeModeSpeaksOfTheUpgrade) {
  Headless<RetryRun> h{RetryRun(Mode::kUpgrade)};
  // The toggle is received as true before the view is checked, so the view must offer to hide the
  // shortcuts and the later exit must save true.
  h.init().send(ReceiveDataMsg{{{kToggledControlsKey, true}}});
  EXPECT_TRUE(shows(h.view(), "Retry upgrade"));
  EXPECT_TRUE(shows(h.view(), "You have chosen to retry upgrading."));
  EXPECT_TRUE(shows(h.view(), "[ ] No, I want to review my existing setup details and retry the upgrade."));
  EXPECT_TRUE(shows(h.view(), "hide keyboard shortcuts"));
  h.key("ctrl+e");
  EXPECT_EQ(readBool(*lastSave(h), kToggledControlsKey), true);
}

TEST_F(OutcomeScreensTest, SuccessPointsToTheConsoleAndTheParametersAndGoesOnOnlyWithEnter) {
  // The empty host checks that the console line keeps its prefix and its line break even with no
  // host.
  for (const std::string host : {"qx.example.com", ""}) {
    Headless<InstallSuccess> h{InstallSuccess("/w/OTXLog.log", "/w/data/success_install_1.json", host, 20, 20)};
    h.init();
    const std::string v = h.view();
    EXPECT_TRUE(shows(v, "✅ You successfully installed Quarion!"));
    EXPECT_TRUE(shows(v, "Progress: 100%"));
    EXPECT_TRUE(shows(v, "The installation log file is located here: /w/OTXLog.log"));
    EXPECT_TRUE(shows(v, "QX console at https://" + host + "\n"));
    EXPECT_TRUE(shows(v, "/w/data/success_install_1.json"));
    EXPECT_TRUE(shows(v, "ENTER: continue"));
    h.key("ctrl+e").key("ctrl+b").key("x");
    // The three keys deliver three messages, but none of them pushes an overlay, so only ENTER
    // moves on.
    EXPECT_TRUE(h.delivered().size() == 3u && h.deliveredOf<GotoSubscreenMsg>().empty());
    h.key("enter");
    auto pushed = h.deliveredOf<GotoSubscreenMsg>();
    ASSERT_EQ(pushed.size(), 1u);
    ASSERT_NE(pushed[0].subscreen.as<FinalScreen>(), nullptr);
    EXPECT_TRUE(shows(pushed[0].subscreen.view(), "Install - Review and install"));
  }
}

// The retry choices through the engine, with stand-ins for the steps.
class RetryThroughTheEngine : public OutcomeScreensTest {
 protected:
  using Driver = Headless<MainModel>;
  // Every step is a probe whose view is its label, so the tests can tell which screen the engine
  // shows. The version step gets the label "version step".
  static MainModel wizard() {
    auto source = [](ScreenId id, Mode) -> std::optional<tea::Model> {
      return testing::probe(id == ScreenId::kVersion ? "version step" : "step " + std::to_string(static_cast<int>(id)));
    };
    ConditionHooks hooks{.runnerUnusable = [] { return false; }};
    EntryScreens entry{.choice = [] { return testing::probe("choice"); },
                       .exitWarning = [] { return testing::probe("warning"); },
                       .sessionList = [] { return testing::probe("sessions"); }};
    // The store starts with only the config entry, which a fresh start must keep.
    return MainModel(std::make_shared<WorkflowTable>(buildWorkflows(source, hooks)), entry,
                     {{kConfigKey, StringMap{{kConfigLogFile, "OTXLog_x.log"}}}});
  }
  // Sets the install workflow, saves a version and a true toggle, and pushes the failure overlay.
  // CTRL+R then opens the retry overlay on top of it, and the given keys are pressed there.
  static void failAndRetry(Driver& d, const std::vector<std::string>& keys) {
    d.init().send(SetWorkflowMsg{kInstallWorkflow});
    d.send(SaveDataMsg{{{"version", std::string("2025.11.3")}, {kToggledControlsKey, true}}});
    d.send(GotoSubscreenMsg{tea::Model(failure({"Failed deploy"}))});
    d.key("ctrl+r");
    EXPECT_TRUE(shows(d.view(), "Retry installation"));
    for (const auto& k : keys) d.key(k);
  }
};

// "down" then ENTER picks review: both overlays close, the engine shows the version step, and the
// saved version is still in the store.
TEST_F(RetryThroughTheEngine, ReviewingKeepsEveryValueAndResumesAtTheVersionStep) {
  Driver d(wizard());
  failAndRetry(d, {"down", "enter"});
  EXPECT_EQ(d.view(), "version step");
  EXPECT_EQ(d.model().overlayCount(), 0u);
  EXPECT_EQ(readText(d.model().store(), "version"), "2025.11.3");
}

// ENTER on the default row starts afresh: the engine is back at step 1, the version is cleared,
// and the config and the toggle are kept.
TEST_F(RetryThroughTheEngine, StartingAfreshEmptiesTheStoreButForConfigAndTheKeyHelp) {
  Driver d(wizard());
  failAndRetry(d, {"enter"});
  EXPECT_EQ(d.model().overlayCount(), 0u);
  EXPECT_EQ(d.model().currentStepNumber(), 1);
  EXPECT_FALSE(d.model().store().contains("version"));
  EXPECT_TRUE(d.model().store().contains(kConfigKey));
  EXPECT_EQ(readBool(d.model().store(), kToggledControlsKey), true);
}

// Back closes only the retry overlay, so the failure overlay is shown again and one overlay
// remains.
TEST_F(RetryThroughTheEngine, BackFromTheRetryScreenShowsTheFailureAgain) {
  Driver d(wizard());
  failAndRetry(d, {"ctrl+b"});
  EXPECT_TRUE(shows(d.view(), "Your installation is incomplete.")) << d.view();
  EXPECT_EQ(d.model().overlayCount(), 1u);
}

}  // namespace
}  // namespace otx::wizard
