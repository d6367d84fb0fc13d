/*
 * Checks the review text and the review screen. Two table-style tests call installSummary and
 * upgradeSummary directly on value maps built from one fully planned store. The screen tests drive
 * Summary headlessly: they send a ReceiveDataMsg, read the view or raw view, press keys and
 * inspect the saves and move messages it delivers. They also cover escaping, scrolling, and the
 * box height at several terminal sizes.
 */
#include "wizard/screens/planning/summary.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/headless.h"
#include "ui/text.h"
#include "wizard/toolkit/layout.h"
#include "wizard/messages.h"
#include "wizard/screens/screen_test_util.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using SummaryTest = testing::ScreenTest;
using testing::lastSave;
using testing::shows;

// Entries in `more` replace those in `base` with the same key; e.g. with(kPlanned,
// {{"compiler_hosts", Strings{}}}) keeps every other planned value.
Values with(Values base, const Values& more) {
  for (const auto& [k, v] : more) base[k] = v;
  return base;
}

// Every host and SSH value is filled, so each case shows only what the sizing answers and flags
// keep. No node count or flag is set here; the cases add them.
const Values kPlanned = {
    {"version", std::string("2025.11.3")},
    {"download_mode", std::string("sarvikhost")},
    {"primary_host", std::string("p.example.com")},
    {"dns_alt_names", Strings{"qx.example.com", "alt.example.com"}},
    {"replica_host", std::string("r.example.com")},
    {"compiler_hosts", Strings{"c1.example.com", "c2.example.com"}},
    {"primary_postgresql_host", std::string("db.example.com")},
    {"replica_postgresql_host", std::string("dbr.example.com")},
    {"sshUser", std::string("admin")},
    {"sshKeyPath", std::string("/keys/id_ed25519")},
};
// The lines that show whenever their values are stored, whatever the sizing: version, air-gapped,
// primary server and DNS alt names, in that order.
const char* const kHead =
    "Quarion version: 2025.11.3\nAir-gapped installation: true\nPrimary server: p.example.com\n"
    "DNS alt names: qx.example.com, alt.example.com\n";

TEST(InstallSummaryTest, TheSizingAnswersDecideWhichLinesAppear) {
  struct Case {
    const char* what;
    Values values;
    std::string lines;
  };
  // The cases sit on each side of the thresholds: 1999 and 2000 for compilers, 19999 and 20000 for
  // databases. Replica lines need disaster recovery even when a host is stored. The integer 20000
  // counts as 0, so disaster recovery adds only the replica line. An empty compiler list still
  // prints "Compiler: ", while values of the wrong kind drop their lines.
  const Case cases[] = {
      {"small: no compilers even when stored", with(kPlanned, {{"managed_node_count", std::string("1999")}}), kHead},
      {"medium: compilers, no database",
       with(kPlanned, {{"managed_node_count", std::string("19999")}, {"disaster_recovery_enabled", true}}),
       std::string(kHead) + "Primary server replica: r.example.com\nCompilers: c1.example.com, c2.example.com\n"},
      {"one compiler",
       with(kPlanned, {{"managed_node_count", std::string("2000")}, {"compiler_hosts", Strings{"c1.example.com"}}}),
       std::string(kHead) + "Compiler: c1.example.com\n"},
      {"large with disaster recovery",
       with(kPlanned, {{"managed_node_count", std::string("20000")}, {"disaster_recovery_enabled", true}}),
       std::string(kHead) +
           "Primary server replica: r.example.com\nCompilers: c1.example.com, c2.example.com\n"
           "Database server: db.example.com\nDatabase server replica: dbr.example.com\n"},
      {"large without disaster recovery: no replica lines although stored",
       with(kPlanned, {{"managed_node_count", std::string("20000")}, {"disaster_recovery_enabled", false}}),
       std::string(kHead) + "Compilers: c1.example.com, c2.example.com\nDatabase server: db.example.com\n"},
      {"an empty replica host still gives its line",
       with(kPlanned, {{"disaster_recovery_enabled", true}, {"replica_host", std::string()}}),
       std::string(kHead) + "Primary server replica: \n"},
      {"direct download, SSH with an empty key path",
       with(kPlanned, {{"download_mode", std::string("direct")}, {"sshCredentialsRequired", true},
                       {"sshKeyPath", std::string()}}),
       "Quarion version: 2025.11.3\nAir-gapped installation: false\nPrimary server: p.example.com\n"
       "DNS alt names: qx.example.com, alt.example.com\nSSH username: admin\n"},
      {"SSH lines only when required", with(kPlanned, {{"sshCredentialsRequired", false}}), kHead},
      {"a count that is not a decimal text counts as 0",
       with(kPlanned, {{"managed_node_count", 20000}, {"disaster_recovery_enabled", true}}),
       std::string(kHead) + "Primary server replica: r.example.com\n"},
      {"an empty compiler list still gives its line",
       with(kPlanned, {{"managed_node_count", std::string("19999")}, {"compiler_hosts", Strings{}}}),
       std::string(kHead) + "Compiler: \n"},
      {"values of other kinds drop their lines",
       {{"version", 2025}, {"download_mode", true}, {"primary_host", std::string("p.example.com")},
        {"dns_alt_names", Strings{}}},
       "Primary server: p.example.com\n"},
      {"nothing stored", {}, ""},
  };
  // The case text is streamed into the failure message so a mismatch names its case.
  for (const auto& c : cases) {
    EXPECT_EQ(installSummary(c.values), c.lines) << c.what;
  }
}

TEST(UpgradeSummaryTest, EmptyHostsDropTheirLinesAndSizingIsIgnored) {
  // The upgrade store carries empty hosts, a small node count and SSH answers. None of these add a
  // line, so the first expectation is the four head lines alone.
  const Values discovered = {
      {"current_version", std::string("2023.8.11")},     {"upgrade_version", std::string("2025.11.3")},
      {"download_mode", std::string("direct")},          {"primary_host", std::string("p.example.com")},
      {"replica_host", std::string()},                   {"compiler_hosts", Strings{}},
      {"primary_postgresql_host", std::string()},        {"replica_postgresql_host", std::string()},
      {"managed_node_count", std::string("1999")},       {"sshCredentialsRequired", true},
      {"sshUser", std::string("admin")},
  };
  const std::string head =
      "Quarion installed version: 2023.8.11\nUpgrade to Quarion version: 2025.11.3\n"
      "Air-gapped installation: false\nPrimary server: p.example.com\n";
  EXPECT_EQ(upgradeSummary(discovered), head);
  // Filling the four hosts adds their lines in a fixed order: replica, compilers, database,
  // database replica. One compiler gives the singular label.
  EXPECT_EQ(upgradeSummary(with(discovered, {{"replica_host", std::string("r.example.com")},
                                             {"compiler_hosts", Strings{"c1.example.com"}},
                                             {"primary_postgresql_host", std::string("db.example.com")},
                                             {"replica_postgresql_host", std::string("dbr.example.com")}})),
            head + "Primary server replica: r.example.com\nCompiler: c1.example.com\n"
                   "Database server: db.example.com\nDatabase server replica: dbr.example.com\n");
}

TEST_F(SummaryTest, TheReviewShowsInABoxAndOnlyBackSavesAnything) {
  struct Case {
    const char* key;
    bool saved;
  };
  // Each key starts from a fresh screen so that deliveries from one key can't count for another.
  for (const auto& c : {Case{"enter", false}, Case{"ctrl+b", true}, Case{"ctrl+e", false}}) {
    SCOPED_TRACE(c.key);
    Headless<Summary> h{Summary(Mode::kInstall)};
    // totalSteps 17 and currentStep 15 drive the progress line: 15/17 is about 0.882, shown as
    // 88%. A count of 19999 is below the database threshold, so the compilers show but no database
    // line.
    h.init().send(ReceiveDataMsg{with(kPlanned, {{"managed_node_count", std::string("19999")},
                                                 {"totalSteps", 17}, {"currentStep", 15}})});
    // Receiving data asks for at least one screen clear, since the box content is replaced.
    EXPECT_GE(h.clearRequests(), 1);
    const std::string view = h.view();
    EXPECT_TRUE(shows(view, "Install - Review and install")) << view;
    EXPECT_TRUE(shows(view, "Progress: 88%"));
    EXPECT_TRUE(shows(view, "╭"));
    EXPECT_TRUE(shows(view, "Compilers: c1.example.com, c2.example.com"));
    EXPECT_TRUE(shows(view, "Press ENTER to run the installation."));
    h.key(c.key);
    // Only back saves, and that save holds one value. Enter and exit move without saving.
    EXPECT_EQ(lastSave(h).has_value(), c.saved);
    if (c.saved) {
      EXPECT_EQ(lastSave(h)->size(), 1u);
    }
    const std::string key = c.key;
    EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), key == "enter" ? 1u : 0u);
    EXPECT_EQ(h.deliveredOf<PrevScreenMsg>().size(), key == "ctrl+b" ? 1u : 0u);
    EXPECT_EQ(h.deliveredOf<GoToWarningScreenMsg>().size(), key == "ctrl+e" ? 1u : 0u);
  }
}

TEST_F(SummaryTest, TheKeyHelpStateIsSavedAtOnceAndTheUpgradeTextsNameTheUpgrade) {
  Headless<Summary> h{Summary(Mode::kUpgrade)};
  // A single ctrl+k toggles the key help, and saveToggleAtOnce makes the new state, false here, a
  // save at once without leaving the screen.
  h.init().send(ReceiveDataMsg{{{"current_version", std::string("2023.8.11")}}}).key("ctrl+k");
  EXPECT_EQ(readBool(*lastSave(h), "toggled_controls_state"), false);
  EXPECT_TRUE(shows(h.view(), "Upgrade - Review and upgrade"));
  EXPECT_TRUE(shows(h.view(), "Quarion installed version: 2023.8.11"));
  EXPECT_TRUE(shows(h.view(), "Press ENTER to run the upgrade."));
}

TEST_F(SummaryTest, ValuesShowAsTypedAndNeverDriveTheTerminal) {
  Headless<Summary> h{Summary(Mode::kInstall)};
  // Values carry Markdown markers (*admin*), Windows backslashes and an escape sequence embedded
  // in a host name.
  h.init().send(ReceiveDataMsg{{{"sshCredentialsRequired", true},
                               {"sshUser", std::string("*admin*")},
                               {"sshKeyPath", std::string("C:\\Users\\me\\.ssh\\id_rsa")},
                               {"primary_host", std::string("p\x1b]0;owned\x07.example.com")}}});
  // The backslashes and asterisks show as typed because escapeMarkdown runs before rendering.
  EXPECT_TRUE(shows(h.view(), "SSH key file path: C:\\Users\\me\\.ssh\\id_rsa")) << h.view();
  EXPECT_TRUE(shows(h.view(), "SSH username: *admin*"));
  // rawView is searched so that the sequence is absent from the bytes written, not only from the
  // view as the tests read it.
  EXPECT_FALSE(shows(h.rawView(), "\x1b]0;")) << "a title-setting sequence reached the terminal";
}

TEST_F(SummaryTest, ALongReviewScrollsInsideItsBox) {
  Strings many;
  // Eighty compilers make a review far taller than the box; at 19999 nodes the compiler line shows
  // but no database line does.
  for (int i = 0; i < 80; ++i) many.push_back("compiler-" + std::to_string(i) + ".example.com");
  Headless<Summary> h{Summary(Mode::kInstall)};
  h.init().send(ReceiveDataMsg{{{"version", std::string("2025.11.3")},
                               {"managed_node_count", std::string("19999")},
                               {"compiler_hosts", many}}});
  EXPECT_TRUE(shows(h.view(), "Quarion version: 2025.11.3"));
  // The full-block character belongs to the scroll bar, which shows only when the content
  // overflows.
  EXPECT_TRUE(shows(h.view(), "█")) << "no scroll bar";
  EXPECT_TRUE(shows(h.view(), "Press ENTER to run the installation."));
  // Three page-downs scroll the first line out of the box and bring the last compiler into view.
  h.key("pgdown").key("pgdown").key("pgdown");
  EXPECT_FALSE(shows(h.view(), "Quarion version: 2025.11.3"));
  EXPECT_TRUE(shows(h.view(), "compiler-79.example.com")) << h.view();
}

// The box is as tall as the review where there is room for it, and as tall
// as the room where there is not, at every size: no empty rows inside it, and
// none under the screen's last text when the review is cut.
TEST_F(SummaryTest, TheBoxIsAsTallAsTheReviewUpToTheRoomThereIs) {
  Strings many;
  for (int i = 0; i < 80; ++i) many.push_back("compiler-" + std::to_string(i) + ".example.com");
  const Values shortReview = with(kPlanned, {{"managed_node_count", std::string("19999")}});
  const Values longReview = with(kPlanned, {{"managed_node_count", std::string("19999")}, {"compiler_hosts", many}});
  struct Case {
    int width, height;
    bool longCut;  // the long review needs scrolling; the short one never does
  };
  // At 60x20, 80x24 and 100x30 the long review overflows the box; at 200x60 it fits. The short
  // review fits at every size.
  for (const auto c : {Case{60, 20, true}, Case{80, 24, true}, Case{100, 30, true}, Case{200, 60, false}}) {
    for (const bool isLong : {false, true}) {
      SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (isLong ? " long" : " short"));
      noteTerminalSize(c.width, c.height);
      Headless<Summary> h{Summary(Mode::kInstall)};
      // The screen is resized after the data arrives, so the box must refit an already built
      // review.
      h.init().send(ReceiveDataMsg{isLong ? longReview : shortReview}).resize(c.width, c.height);
      const std::string view = h.view();
      const auto lines = ui::splitLines(view);
      // Every view fills exactly the terminal height, no more and no fewer lines.
      ASSERT_EQ(static_cast<int>(lines.size()), c.height) << view;
      const bool cut = isLong && c.longCut;
      EXPECT_EQ(shows(view, "█"), cut) << view;
      int lastText = 0;
      for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const std::string line(lines[static_cast<std::size_t>(i)]);
        if (line.starts_with("│")) {
          const std::string inside = line.substr(std::string("│").size());
          // A box row must hold something other than spaces, border or scroll-bar characters, so
          // an empty row means the box is taller than its content.
          EXPECT_NE(inside.find_first_not_of(" │█░"), std::string::npos) << "an empty row in the box\n" << view;
        }
        // Records the last row holding the closing sentence, the screen's last text before
        // whatever follows it.
        if (shows(line, "Press ENTER to run the installation.")) lastText = i;
      }
      if (cut) {
        ASSERT_LT(lastText + 1, c.height);
        // When the review is cut, the row after the closing sentence must hold text, so no unused
        // rows sit under it.
        EXPECT_NE(std::string(lines[static_cast<std::size_t>(lastText + 1)]).find_first_not_of(' '), std::string::npos)
            << "the box leaves rows unused\n" << view;
      }
    }
  }
  // Sets the terminal size back to 0,0 after the loop so the sizes used here don't carry into
  // later tests.
  noteTerminalSize(0, 0);
}

}  // namespace
}  // namespace otx::wizard
