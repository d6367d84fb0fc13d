/*
 * Drives the entry screens headless, each test in a temporary working directory with the terminal
 * size noted as 100 by 30. The tests feed keys or store answers to a screen and check two things:
 * the view it draws and the messages it delivers. Together they cover when the load row appears,
 * which workflow each choice starts and what it saves, the help page, the exit warning, the final
 * screen and resuming a stored session.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/headless.h"
#include "support/scoped_env.h"
#include "wizard/messages.h"
#include "wizard/probe_screen_test_util.h"
#include "wizard/screens/entry/exit_warning.h"
#include "wizard/screens/entry/final_screen.h"
#include "wizard/screens/entry/install_type.h"
#include "wizard/screens/entry/load_session.h"
#include "wizard/session_test_util.h"
#include "wizard/toolkit/layout.h"
#include "wizard/workflow.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;

class EntryScreensTest : public ::testing::Test {
 protected:
  // Layout measures against this noted size, so every view is drawn as it would be on a 100 by 30
  // terminal.
  void SetUp() override { noteTerminalSize(100, 30); }
  void TearDown() override { noteTerminalSize(0, 0); }
  // The tests create "data" relative to this directory and expect it to be absent when they start.
  testing::TempWorkDir dir_;
};

bool shows(const std::string& view, const std::string& text) { return view.find(text) != std::string::npos; }

// The session list is built only when the load row is chosen, and here it is a probe model named
// "sessions".
InstallType choice() { return InstallType([] { return testing::probe("sessions"); }); }

TEST_F(EntryScreensTest, ChoiceOffersLoadOnlyWhenThereIsSomethingToResume) {
  Headless<InstallType> bare(choice());
  bare.init();
  EXPECT_FALSE(shows(bare.view(), "load a previous session"));
  // With two rows, pressing down twice goes from Install to Upgrade and wraps back to Install.
  bare.key("down").key("down");  // two rows: wraps back to Install
  EXPECT_TRUE(shows(bare.view(), "[*] Install"));

  std::filesystem::create_directory("data");
  testing::writeText("data/notes.txt", "x");
  // A file that is not a session record does not bring the load row.
  EXPECT_FALSE(shows(Headless<InstallType>(choice()).view(), "load a previous session"));
  testing::writeText("data/fail_upgrade_1.json", "{}");
  Headless<InstallType> d(choice());
  // Up from the first row wraps to the third row, which is the load row.
  d.init().key("up");  // from the first row to the last
  EXPECT_TRUE(shows(d.view(), "[*] I want to select and load a previous session"));
  d.key("enter");
  // Row 2 opens the session list as a subscreen and saves "Load" as the choice.
  EXPECT_EQ(d.deliveredOf<GotoSubscreenMsg>().size(), 1u);
  EXPECT_EQ(readText(d.deliveredOf<SaveDataMsg>().back().values, kInstallTypeKey), "Load");
}

TEST_F(EntryScreensTest, ChoiceStartsTheChosenWorkflowAndRemembersIt) {
  const std::vector<std::pair<std::string, std::string>> cases = {{"Install", kInstallWorkflow},
                                                                  {"Upgrade", kUpgradeWorkflow}};
  for (const auto& [stored, workflow] : cases) {
    Headless<InstallType> d(choice());
    // The store's answer highlights the saved row and sets the key help to its short form.
    d.init().send(ReceiveDataMsg{{{kInstallTypeKey, stored}, {kToggledControlsKey, false}}});
    EXPECT_TRUE(shows(d.view(), "[*] " + stored));
    // The upgrade caution shows only while Upgrade is highlighted.
    EXPECT_EQ(shows(d.view(), "Before upgrading"), stored == "Upgrade");
    EXPECT_TRUE(shows(d.view(), "CTRL+K: show keyboard shortcuts"));  // short form as saved
    d.key("enter");
    ASSERT_EQ(d.deliveredOf<SetWorkflowMsg>().size(), 1u);
    EXPECT_EQ(d.deliveredOf<SetWorkflowMsg>()[0].workflow, workflow);
    const auto saved = d.deliveredOf<SaveDataMsg>().back().values;
    EXPECT_EQ(readText(saved, kInstallTypeKey), stored);
    // The received toggle state is saved back unchanged.
    EXPECT_EQ(readBool(saved, kToggledControlsKey), false);
  }
}

TEST_F(EntryScreensTest, HelpPageClosesOnAnyKeyWithoutActing) {
  Headless<InstallType> d(choice());
  d.init().key("ctrl+h");
  EXPECT_TRUE(shows(d.view(), "Welcome to Tolvane Installation Manager - Help"));
  EXPECT_TRUE(shows(d.view(), "Press any key to return"));
  // ENTER only closes the help page and starts no workflow, while the next CTRL+E acts as usual.
  d.key("enter");
  EXPECT_TRUE(d.deliveredOf<SetWorkflowMsg>().empty());
  EXPECT_TRUE(shows(d.view(), "What would you like to do?"));
  d.key("ctrl+e");
  EXPECT_EQ(d.deliveredOf<GoToWarningScreenMsg>().size(), 1u);
}

TEST_F(EntryScreensTest, ExitWarningStaysOrQuitsAndIgnoresEverythingElse) {
  Headless<ExitWarning> d{ExitWarning()};
  d.init();
  // The warning clears the screen once on init, as its setup asks.
  EXPECT_EQ(d.clearRequests(), 1);
  // None of these keys is on the warning's key line, so the first row stays highlighted and
  // nothing happens.
  for (const char* k : {"ctrl+h", "ctrl+k", "ctrl+b", "x"}) d.key(k);
  EXPECT_TRUE(shows(d.view(), "[*] No, I want to stay"));
  EXPECT_TRUE(shows(d.view(), "ENTER: continue"));
  d.key("enter");
  EXPECT_EQ(d.deliveredOf<PrevScreenMsg>().size(), 1u);
  EXPECT_FALSE(d.quitRequested());
  // Moving to the second row and pressing ENTER quits.
  d.key("down").key("enter");
  EXPECT_TRUE(d.quitRequested());
}

TEST_F(EntryScreensTest, FinalScreenShowsFullProgressAndOnlyExitsOrGoesBack) {
  // The constructor fixes the figures at 1 of 1, so the title shows 100% without asking the store.
  Headless<FinalScreen> d(FinalScreen("Install - Review and install"));
  EXPECT_TRUE(shows(d.view(), "Progress: 100%"));
  EXPECT_TRUE(shows(d.view(), "CTRL+B: back"));
  d.key("enter").key("ctrl+h");
  // ENTER and CTRL+H neither quit nor leave the screen.
  EXPECT_TRUE(d.delivered().size() == 2 && !d.quitRequested());
  d.key("ctrl+b");
  EXPECT_EQ(d.deliveredOf<PrevScreenMsg>().size(), 1u);
  d.key("ctrl+e");
  EXPECT_TRUE(d.quitRequested());
}

TEST_F(EntryScreensTest, FinalScreenShowsTheProductPageSettingAsVisibleText) {
  // A clipboard write and a reordering mark in the setting reach the screen as text.
  otx::testing::ScopedEnv page("OTX_PRODUCT_PAGE_URL", "https://p.test/\x1B]52;c;aGk=\x07\xE2\x80\xAEx");
  Headless<FinalScreen> d(FinalScreen("Install - Review and install"));
  const std::string view = d.view();
  // Neither raw sequence may be left in the view, and the mark must appear as visible text
  // instead.
  EXPECT_EQ(view.find("\x1B]52"), std::string::npos);
  EXPECT_EQ(view.find("\xE2\x80\xAE"), std::string::npos);
  EXPECT_TRUE(shows(view, "<U+202E>x")) << view;
}

TEST_F(EntryScreensTest, SessionListResumesTheChosenRecordAndSavesTheKeyHelpAtOnce) {
  std::filesystem::create_directory("data");
  // This single success record with a primary host is the only session on offer.
  testing::writeText("data/success_install_1.json", R"({"primary_host": "p.example.com"})");
  Headless<LoadSession> d(LoadSession({}));
  d.init();
  EXPECT_TRUE(shows(d.view(), "[*] success_install_1"));
  d.key("ctrl+k");
  // CTRL+K saves the flipped toggle immediately, without waiting for ENTER.
  EXPECT_EQ(readBool(d.deliveredOf<SaveDataMsg>().back().values, kToggledControlsKey), false);
  d.key("enter");
  // Resuming saves the record's values, starts the install workflow and goes to the version
  // screen.
  EXPECT_EQ(readText(d.deliveredOf<SaveDataMsg>().back().values, "primary_host"), "p.example.com");
  EXPECT_EQ(d.deliveredOf<SetWorkflowMsg>().back().workflow, kInstallWorkflow);
  EXPECT_EQ(d.deliveredOf<GoToScreenMsg>().back().screenName, "version");
  d.key("ctrl+b");
  EXPECT_EQ(d.deliveredOf<PrevScreenMsg>().size(), 1u);
}

}  // namespace
}  // namespace otx::wizard
