/*
 * Tests for the conversion screens and the installation texts they show. installationComponents
 * and setChangesSummary are checked on full, partial and empty values. ConversionRequired is
 * driven headless through each answer, a short terminal and back. ConfirmConvert is driven through
 * the exact confirmation word, wrapping inside its box, how keys are routed between the summary
 * and the field, and leaving after the key help was toggled.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/screens/screen_test_util.h"
#include "wizard/screens/upgrade/confirm_convert.h"
#include "wizard/screens/upgrade/conversion_required.h"
#include "wizard/screens/upgrade/installation_text.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using testing::lastSave;
using testing::shows;

using ConversionScreensTest = testing::ScreenTest;

// A complete installation: both servers, two compilers, both database hosts and a version, under
// the keys the screens read.
Values fullInstallation() {
  return {{"primary_host", std::string("qx1.example.test")},
          {"replica_host", std::string("qx2.example.test")},
          {"compiler_hosts", Strings{"c1.example.test", "c2.example.test"}},
          {"primary_postgresql_host", std::string("db1.example.test")},
          {"replica_postgresql_host", std::string("db2.example.test")},
          {"current_version", std::string("2023.8.11")}};
}

TEST(InstallationTextTest, ComponentsListOnlyWhatIsStored) {
  EXPECT_EQ(installationComponents(fullInstallation(), VersionLine::kShown),
            "Currently installed QX version: 2023.8.11\nPrimary server: qx1.example.test\n"
            "Primary server replica: qx2.example.test\nCompilers: c1.example.test, c2.example.test\n"
            "Database server: db1.example.test\nDatabase server replica: db2.example.test\n");
  // Empty text, an empty compiler list and a non-text value (42) are all dropped, so only the
  // version and the primary host remain below.
  const Values bare = {{"primary_host", std::string("qx1.example.test")},
                       {"current_version", std::string("2023.8.11")},
                       {"replica_host", std::string("")},
                       {"compiler_hosts", Strings{}},
                       {"primary_postgresql_host", 42}};
  EXPECT_EQ(installationComponents(bare, VersionLine::kShown),
            "Currently installed QX version: 2023.8.11\nPrimary server: qx1.example.test\n");
  // kLeftOut removes only the version line.
  EXPECT_EQ(installationComponents(bare, VersionLine::kLeftOut), "Primary server: qx1.example.test\n");
  // An empty version and primary host are still named: they were reported.
  EXPECT_EQ(installationComponents({{"current_version", std::string()}, {"primary_host", std::string()}},
                                   VersionLine::kShown),
            "Currently installed QX version: \nPrimary server: \n");
  // No values at all give an empty text.
  EXPECT_EQ(installationComponents({}, VersionLine::kShown), "");
}

TEST(InstallationTextTest, TheChangesSummaryFollowsTheComponents) {
  const std::string full = setChangesSummary(fullInstallation());
  const std::string bare = setChangesSummary({{"primary_host", std::string("qx1.example.test")}});
  // Each text is expected in the full summary, in the bare one (primary host only), in both or in
  // neither.
  struct Case {
    const char* text;
    bool inFull;
    bool inBare;
  };
  // The last case is in neither summary, because neither sets disaster_recovery_enabled.
  const Case cases[] = {
      {"Certificate modifications\nCertificates on your primary server will get these additional certificate "
       "extensions.\n • Role: tolvane/server\n • Availability group: A\n", true, true},
      {"Primary server replica:\n • Role: tolvane/server\n • Availability group: B\n", true, false},
      {"Primary PostgreSQL:\n • Role: tolvane/tolvanedb-database\n • Availability group: A\n", true, false},
      {"PostgreSQL replica (database server replica): \n • Role: tolvane/tolvanedb-database\n", true, false},
      {"Compiler hosts in Group B:\n • Authentication role: qx_compiler\n • Availability group: B\n\n", true, false},
      {"PostgreSQL hosts,\n\u00a0 and compiler hosts, specifying addresses and relationships.\n", true, true},
      {"setup related\n\u00a0 to node group conversion.\n\n", true, true},
      {"until the qxadm::upgrade plan is run.\n\n", true, true},
      {"Compiler availability grouping:\n", true, false},
      {"based on a modulus of 2 calculation.", true, false},
      {"Because your installation includes disaster recovery", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shows(full, c.text), c.inFull);
    EXPECT_EQ(shows(bare, c.text), c.inBare);
  }
  // The modulus text closes the full summary. The bare summary has no compilers, so it ends with
  // the plan note.
  EXPECT_TRUE(full.ends_with("modulus of 2 calculation."));
  EXPECT_TRUE(bare.ends_with("plan is run.\n\n"));
  // Disaster recovery alone brings the grouping heading and its reason, not the modulus text.
  const std::string dr = setChangesSummary({{"disaster_recovery_enabled", true}});
  EXPECT_TRUE(dr.ends_with("Compiler availability grouping:\nBecause your installation includes disaster "
                           "recovery, your compiler hosts will be divided into availability groups A and B.\n\n"));
}

TEST_F(ConversionScreensTest, TheQuestionListsTheComponentsAndRoutesEachAnswer) {
  struct Case {
    std::vector<const char*> keys;
    bool next, quit, warning, saved;
  };
  // ENTER on the first row saves and moves on. The second row quits without saving, and so does
  // the first row's up, which wraps to it. CTRL+E goes to the warning screen and also saves.
  const Case cases[] = {
      {{"enter"}, true, false, false, true},
      {{"down", "enter"}, false, true, false, false},
      {{"up", "enter"}, false, true, false, false},  // up from the first wraps to the last
      {{"ctrl+e"}, false, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.back());
    // A fresh screen for each case, so deliveries and saves from one case do not count in the
    // next.
    Headless<ConversionRequired> h{ConversionRequired()};
    h.init().send(ReceiveDataMsg{fullInstallation()});
    EXPECT_TRUE(shows(h.view(), "Upgrade - Installation conversion required"));
    // The components follow the intro line directly, with no version line before them.
    EXPECT_TRUE(shows(h.view(), "following QX infrastructure components:\nPrimary server: qx1.example.test\n"));
    EXPECT_FALSE(shows(h.view(), "Currently installed QX version"));
    for (const char* k : c.keys) h.key(k);
    EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), c.next ? 1u : 0u);
    EXPECT_EQ(h.quitRequested(), c.quit);
    EXPECT_EQ(h.deliveredOf<GoToWarningScreenMsg>().size(), c.warning ? 1u : 0u);
    EXPECT_EQ(lastSave(h).has_value(), c.saved);
  }
}

// On a short terminal the answers still show; the text above them scrolls
// with the page keys, and says so.
TEST_F(ConversionScreensTest, OnAShortTerminalTheAnswersShowAndTheTextAboveScrolls) {
  noteTerminalSize(60, 20);
  Headless<ConversionRequired> h{ConversionRequired()};
  h.send(tea::WindowSizeMsg{60, 20}).init().send(ReceiveDataMsg{fullInstallation()});
  const std::string first = h.view();
  EXPECT_TRUE(shows(first, "No, I want to exit the upgrade process.")) << first;
  // The key help names the page keys only when the text does not fit.
  EXPECT_TRUE(shows(first, "PGUP/PGDN: scroll the text above")) << first;
  EXPECT_TRUE(shows(first, "Current installation details were retrieved successfully.")) << first;
  // At 20 rows the question is scrolled out of view while the answer rows below it still show.
  EXPECT_FALSE(shows(first, "Would you like to convert your QX installation?")) << first;
  // One page down brings the question into view.
  h.key("pgdown");
  const std::string scrolled = h.view();
  EXPECT_TRUE(shows(scrolled, "Would you like to convert your QX installation?")) << scrolled;
  EXPECT_TRUE(shows(scrolled, "No, I want to exit the upgrade process.")) << scrolled;
  // Where it all fits, the text is drawn as it is.
  noteTerminalSize(100, 40);
  h.send(tea::WindowSizeMsg{100, 40});
  EXPECT_FALSE(shows(h.view(), "PGUP/PGDN")) << h.view();
  // The question, a blank line and the first answer with its selection mark appear together,
  // unscrolled.
  EXPECT_TRUE(shows(h.view(), "Would you like to convert your QX installation?\n\n[*] Yes")) << h.view();
}

TEST_F(ConversionScreensTest, BackRestartsTheUpgradeAtItsSshAccessStep) {
  Headless<ConversionRequired> h{ConversionRequired()};
  // CTRL+B is back.
  h.init().key("ctrl+b");
  // Only workflow and step messages are collected, in delivery order, so the sequence itself is
  // checked.
  std::vector<std::string> order;
  for (const auto& m : h.delivered()) {
    if (auto* w = std::any_cast<SetWorkflowMsg>(&m)) order.push_back("workflow " + w->workflow);
    if (auto* g = std::any_cast<GoToScreenMsg>(&m)) order.push_back("step " + g->screenName);
  }
  // These are the names expected for the upgrade workflow and its SSH access step, workflow first.
  EXPECT_EQ(order, (std::vector<std::string>{"workflow qxUpgrade", "step sshcredentials"}));
}

TEST_F(ConversionScreensTest, OnlyConvertTypedExactlyConfirms) {
  struct Case {
    std::string typed;
    bool accepted;
  };
  // A different case, a space on either side, an empty field and a longer word are all refused.
  const Case cases[] = {{"CONVERT", true}, {"convert", false}, {"CONVERT ", false}, {" CONVERT", false},
                        {"", false},       {"CONVERTED", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + c.typed + "]");
    Headless<ConfirmConvert> h{ConfirmConvert()};
    // TAB gives the field focus first, because before it the keys go to the summary box.
    h.init().send(ReceiveDataMsg{fullInstallation()}).key("tab").type(c.typed).key("enter");
    EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), c.accepted ? 1u : 0u);
    // The refusal row shows exactly when the word was refused.
    EXPECT_EQ(shows(h.view(), "- You must type CONVERT and press ENTER"), !c.accepted);
  }
}

// The summary is wrapped to the inside of its box: paged through at any
// width, every row ends on a whole word of the summary, never one cut at the
// border.
TEST_F(ConversionScreensTest, TheSummaryIsWrappedInsideItsBox) {
  const std::string summary = setChangesSummary(fullInstallation());
  // True when the word occurs in the summary ending at a space, a newline or the end. A piece of a
  // longer word cut at the border fails unless it also ends a word somewhere in the summary.
  auto isWordOfSummary = [&](const std::string& word) {
    for (std::size_t at = summary.find(word); at != std::string::npos; at = summary.find(word, at + 1)) {
      const std::size_t end = at + word.size();
      if (end == summary.size() || summary[end] == ' ' || summary[end] == '\n') return true;
    }
    return false;
  };
  // Three widths, each with a fresh screen paged six times.
  for (int width : {60, 80, 100}) {
    noteTerminalSize(width, 24);
    Headless<ConfirmConvert> h{ConfirmConvert()};
    h.send(tea::WindowSizeMsg{width, 24}).init().send(ReceiveDataMsg{fullInstallation()});
    // The view is read before each page key, so pages 0 to 5 are checked.
    for (int page = 0; page < 6; ++page, h.key("pgdown")) {
      std::istringstream rows(h.view());
      for (std::string row; std::getline(rows, row);) {
        // Only rows with two distinct border bars are box rows. The text between them is the box
        // inside.
        const auto open = row.find("│");
        const auto close = row.rfind("│");
        if (open == std::string::npos || close == open) continue;
        std::string inside = row.substr(open + std::string("│").size(), close - open - std::string("│").size());
        while (!inside.empty() && inside.back() == ' ') inside.pop_back();
        // Only the last word of a row is checked, since wrapping may only break after a whole
        // word.
        const auto space = inside.rfind(' ');
        const std::string last = space == std::string::npos ? inside : inside.substr(space + 1);
        if (last.empty()) continue;
        EXPECT_TRUE(isWordOfSummary(last)) << "width " << width << ": [" << inside << "]";
      }
    }
  }
}

TEST_F(ConversionScreensTest, KeysScrollTheSummaryUntilTabAndTypingAlwaysReachesTheField) {
  Headless<ConfirmConvert> h{ConfirmConvert()};
  h.init().send(ReceiveDataMsg{fullInstallation()});
  EXPECT_TRUE(shows(h.view(), "Certificate modifications"));
  EXPECT_TRUE(shows(h.view(), "╭"));
  // The field is not focused yet, so the arrows scroll the box past its first heading.
  h.key("down").key("down").key("down");
  EXPECT_FALSE(shows(h.view(), "Certificate modifications"));
  // TAB focuses the field for CONV, and a second TAB blurs it, so the ups scroll the box back to
  // the top.
  h.key("tab").type("CONV").key("tab").key("up").key("up").key("up");
  EXPECT_TRUE(shows(h.view(), "Certificate modifications"));
  EXPECT_TRUE(shows(h.view(), "> CONV")) << h.view();
  // The field is not focused, yet what is typed goes to it, not to the box.
  h.type("ERT");
  // ERT is appended to CONV: typing focused the field and went into it.
  EXPECT_TRUE(shows(h.view(), "> CONVERT")) << h.view();
  h.key("enter");
  EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), 1u);
  // The save made on ENTER carries the key help toggle state.
  EXPECT_TRUE(readBool(*lastSave(h), kToggledControlsKey).has_value());

  // Typed before any TAB, and pasted: nothing is lost.
  for (bool paste : {false, true}) {
    SCOPED_TRACE(paste ? "pasted" : "typed");
    Headless<ConfirmConvert> first{ConfirmConvert()};
    first.init().send(ReceiveDataMsg{fullInstallation()});
    // Neither path presses TAB first, so the text must focus the field by itself.
    paste ? (void)first.paste("CONVERT") : (void)first.type("CONVERT");
    first.key("enter");
    EXPECT_EQ(first.deliveredOf<NextScreenMsg>().size(), 1u) << first.view();
  }
}

TEST_F(ConversionScreensTest, LeavingTheConfirmationSavesTheKeyHelpState) {
  for (const char* key : {"ctrl+b", "ctrl+e"}) {
    SCOPED_TRACE(key);
    Headless<ConfirmConvert> h{ConfirmConvert()};
    // Stored as false, the toggle flips on CTRL+K and is saved at once, before any leave.
    h.init().send(ReceiveDataMsg{{{kToggledControlsKey, false}}}).key("ctrl+k");
    EXPECT_EQ(readBool(*lastSave(h), kToggledControlsKey), true);
    h.key(key);
    // CTRL+B sends only the previous screen message, and CTRL+E only the warning screen message.
    EXPECT_EQ(h.deliveredOf<PrevScreenMsg>().size(), std::string(key) == "ctrl+b" ? 1u : 0u);
    EXPECT_EQ(h.deliveredOf<GoToWarningScreenMsg>().size(), std::string(key) == "ctrl+e" ? 1u : 0u);
  }
}

}  // namespace
}  // namespace otx::wizard
