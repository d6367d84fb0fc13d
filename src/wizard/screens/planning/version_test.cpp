/*
 * Checks the version list decoding and the version screen through a headless driver. The tests
 * cover the row highlighted from stored answers, the refusal of same or older upgrade targets,
 * where Back leads, what Exit saves, and that the download page setting shows as one line. Each
 * screen gets a ReceiveDataMsg after init and then key names, and the tests read the last saved
 * values and the delivered messages.
 */
#include "wizard/screens/planning/version.h"

#include <gtest/gtest.h>

#include "support/headless.h"
#include "support/scoped_env.h"
#include "wizard/messages.h"
#include "wizard/screens/screen_test_util.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using VersionScreenTest = testing::ScreenTest;
using testing::lastSave;
using testing::shows;

TEST(VersionListTest, TheCarriedListIsOfferedAndBrokenListsAreRefused) {
  const auto carried = offeredVersions();
  // These expect the list carried in the program, not builtInVersions, which has only two entries.
  ASSERT_EQ(carried.size(), 3u);
  EXPECT_EQ(carried[0].name, "2025.11.3");
  EXPECT_EQ(carried[0].label, "latest");
  EXPECT_EQ(carried[2].name, "2021.7.9");
  EXPECT_EQ(carried[2].releaseDate, "August 2024");

  // A missing label decodes as empty text because optionalText returns an empty string for an
  // absent member.
  auto noLabel = parseVersions(R"([{"name": "1.0.0", "release_date": "May 2020"}])");
  ASSERT_TRUE(noLabel) << noLabel.error().message();
  EXPECT_EQ(noLabel->at(0).label, "");

  // Each bad input fails at a different check: empty text and non-JSON in parsing, an object or an
  // empty array as not a non-empty list, a bare number as a non-object entry, a missing or empty
  // name, and a numeric label. Every message starts with the same prefix, whether it comes from
  // fail or from failWrap.
  for (const char* bad : {"", "not json", "{}", "[]", "[1]", R"([{"release_date": "May"}])",
                          R"([{"name": ""}])", R"([{"name": "1.0", "label": 3}])"}) {
    auto parsed = parseVersions(bad);
    EXPECT_FALSE(parsed) << bad;
    if (!parsed) {
      EXPECT_TRUE(parsed.error().message().starts_with("decoding the versions list")) << bad;
    }
  }
}

TEST_F(VersionScreenTest, TheStoredVersionIsHighlightedAndTheCursorWraps) {
  struct Case {
    const char* what;
    Mode mode;
    Values stored;
    std::vector<std::string> keys;
    const char* highlighted;
  };
  // An unknown stored name and a name under the other mode's key both leave the first row
  // highlighted, since upgrade mode reads only "upgrade_version".
  const Case cases[] = {
      {"fresh", Mode::kInstall, {}, {}, "[*] 2025.11.3 - September 2026 (latest)\n"},
      {"stored", Mode::kInstall, {{"version", std::string("2021.7.9")}}, {},
       "[*] 2021.7.9 - August 2024 (long-term support)\n"},
      {"unknown stored", Mode::kInstall, {{"version", std::string("9.9.9")}}, {}, "[*] 2025.11.3"},
      {"stored under the other mode's key", Mode::kUpgrade, {{"version", std::string("2021.7.9")}}, {},
       "[*] 2025.11.3"},
      {"upgrade stored", Mode::kUpgrade, {{"upgrade_version", std::string("2023.8.11")}}, {}, "[*] 2023.8.11"},
      {"up from the first", Mode::kInstall, {}, {"up"}, "[*] 2021.7.9"},
      {"down from the last", Mode::kInstall, {{"version", std::string("2021.7.9")}}, {"down"}, "[*] 2025.11.3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Headless<VersionScreen> h{VersionScreen(c.mode)};
    h.init().send(ReceiveDataMsg{c.stored});
    // Up from the first row wraps to the last, and down from the last wraps to the first.
    for (const auto& k : c.keys) h.key(k);
    EXPECT_TRUE(shows(h.view(), c.highlighted)) << h.view();
    // No current version is sent, so refusalFor returns kNone and ENTER continues in upgrade mode
    // too.
    h.key("enter");
    const char* key = c.mode == Mode::kInstall ? "version" : "upgrade_version";
    // Takes the version name from the expected text: for "[*] 2021.7.9 - ..." the first space
    // after index 4 is at 12, giving the 8 characters 2021.7.9.
    const std::string chosen = std::string(c.highlighted).substr(4, std::string(c.highlighted).find(' ', 4) - 4);
    EXPECT_EQ(readText(*lastSave(h), key), chosen);
    EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), 1u);
  }
}

TEST_F(VersionScreenTest, AnUpgradeGoesOnlyToANewerVersionAndSaysWhyNot) {
  Headless<VersionScreen> h{VersionScreen(Mode::kUpgrade)};
  // The installed version is the second carried row. The first down reaches it, the second an
  // older one, and the third wraps to the newest.
  h.init().send(ReceiveDataMsg{{{"current_version", std::string("2023.8.11")}}});
  EXPECT_TRUE(shows(h.view(), "Upgrade - Version"));
  EXPECT_TRUE(shows(h.view(), "Which QX version do you want to upgrade to?"));
  EXPECT_TRUE(shows(h.view(), "[ ] 2023.8.11 - September 2026 (long-term support) (installed)\n"));
  h.key("down").key("enter");
  // A refused ENTER neither saves nor moves on.
  EXPECT_FALSE(lastSave(h));
  EXPECT_TRUE(h.deliveredOf<NextScreenMsg>().empty());
  EXPECT_TRUE(shows(h.view(), "The version you selected is the same as your current version."));
  EXPECT_TRUE(shows(h.view(), "https://www.vennrick.example/downloads/otx"));
  // An older version is no upgrade either; each reason speaks only of the
  // version highlighted.
  h.key("down");
  // Moving off the refused row hides its reason, because view shows it only while refusedRow_
  // matches the selection.
  EXPECT_FALSE(shows(h.view(), "The version you selected is the same")) << h.view();
  h.key("enter");
  EXPECT_FALSE(lastSave(h));
  EXPECT_TRUE(h.deliveredOf<NextScreenMsg>().empty());
  EXPECT_TRUE(shows(h.view(), "older than your current version")) << h.view();
  EXPECT_TRUE(shows(h.view(), "https://www.vennrick.example/downloads/otx"));
  h.key("down");
  EXPECT_FALSE(shows(h.view(), "older than your current version")) << h.view();
  h.key("enter");
  EXPECT_EQ(readText(*lastSave(h), "upgrade_version"), "2025.11.3");
  EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), 1u);

  // The install workflow never makes the check.
  Headless<VersionScreen> install{VersionScreen(Mode::kInstall)};
  install.init().send(ReceiveDataMsg{{{"current_version", std::string("2025.11.3")}}}).key("enter");
  EXPECT_EQ(install.deliveredOf<NextScreenMsg>().size(), 1u);
  EXPECT_TRUE(shows(install.view(), "Which QX version do you want to install?"));
  EXPECT_TRUE(shows(install.view(), "Note: QX version 2021.7.9 enters the End of Life (EOL) phase"));
}

TEST(OtxDownloadPageTest, TheSettingIsOneVisibleLine) {
  // The setting carries line breaks, an escape sequence and a multibyte sequence after the
  // address. The shown text must lose all of them and still begin with the address.
  otx::testing::ScopedEnv page("OTX_DOWNLOAD_PAGE_URL", "https://d.test/\r\n\x1B[2J\xE2\x80\x8Bz");
  const std::string shown = otxDownloadPage();
  EXPECT_EQ(shown.find_first_of("\r\n\x1B"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("\xE2\x80\x8B"), std::string::npos) << shown;
  EXPECT_TRUE(shown.starts_with("https://d.test/")) << shown;
}

TEST_F(VersionScreenTest, BackReturnsToTheSessionListOnlyAfterAResumeOrWhenUpgrading) {
  struct Case {
    const char* what;
    Mode mode;
    Values stored;
    bool toSessionList;
  };
  // Counts stored as int come from this run's sizing screens, while the same counts stored as
  // double come from a session record and set resumedSizing_. Upgrade always returns to the
  // session list.
  const Case cases[] = {
      {"fresh install run, no counts", Mode::kInstall, {}, false},
      {"typed count in this run", Mode::kInstall, {{"p1_compiler_count", 3}}, false},
      {"calculated count in this run", Mode::kInstall, {{"p1_suggested_compiler_count", 35}}, false},
      {"typed count from a record", Mode::kInstall, {{"p1_compiler_count", 3.0}}, true},
      {"calculated count from a record", Mode::kInstall, {{"p1_suggested_compiler_count", 35.0}}, true},
      {"upgrade", Mode::kUpgrade, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Headless<VersionScreen> h{VersionScreen(c.mode)};
    // Moving down before CTRL+B shows that Back saves the highlighted row first; the save message
    // comes just before the navigation one.
    h.init().send(ReceiveDataMsg{c.stored}).key("down").key("ctrl+b");
    const auto& all = h.delivered();
    ASSERT_GE(all.size(), 2u);
    EXPECT_TRUE(std::any_cast<SaveDataMsg>(&all[all.size() - 2]));
    EXPECT_EQ(std::any_cast<ReturnToLoadSessionMsg>(&all.back()) != nullptr, c.toSessionList);
    EXPECT_EQ(std::any_cast<PrevScreenMsg>(&all.back()) != nullptr, !c.toSessionList);
    EXPECT_EQ(readText(*lastSave(h), c.mode == Mode::kInstall ? "version" : "upgrade_version"), "2023.8.11");
  }
}

TEST_F(VersionScreenTest, ExitSavesWithoutTheInstalledVersionCheck) {
  Headless<VersionScreen> h{VersionScreen(Mode::kUpgrade)};
  // The installed version is the highlighted first row. Exit still saves it and goes to the
  // warning screen, since only Continue calls refusalFor.
  h.init().send(ReceiveDataMsg{{{"current_version", std::string("2025.11.3")}}}).key("ctrl+k").key("ctrl+e");
  EXPECT_EQ(h.deliveredOf<GoToWarningScreenMsg>().size(), 1u);
  EXPECT_EQ(readText(*lastSave(h), "upgrade_version"), "2025.11.3");
  EXPECT_EQ(readBool(*lastSave(h), "toggled_controls_state"), false);
}

TEST_F(VersionScreenTest, AnEmptyListFallsBackToTheBuiltInVersions) {
  // An explicitly empty list makes the constructor use builtInVersions, and its first entry is
  // highlighted.
  Headless<VersionScreen> h{VersionScreen(Mode::kInstall, {})};
  h.init();
  EXPECT_TRUE(shows(h.view(), "[*] 2023.8.0 - August 2024 (latest)")) << h.view();
}

}  // namespace
}  // namespace otx::wizard
