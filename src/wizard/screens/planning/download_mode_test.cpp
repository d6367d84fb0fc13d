/*
 * Drives DownloadMode headlessly with data sent as a ReceiveDataMsg, then reads the rendered view
 * and the messages the screen delivers after a key. One table-driven test checks which row a
 * stored value highlights, and that enter, back and exit each save the highlighted answer before
 * they move. A second test checks the install and upgrade titles, question and row texts.
 */
#include "wizard/screens/planning/download_mode.h"

#include <gtest/gtest.h>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/screens/screen_test_util.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using DownloadModeTest = testing::ScreenTest;
using testing::lastSave;
using testing::shows;

// The expected row texts are matched as prefixes where the full text adds nothing, e.g. "[*] Yes"
// for the air-gapped row.
TEST_F(DownloadModeTest, TheStoredModeIsHighlightedAndEveryWayOutStoresTheHighlightedOne) {
  struct Case {
    const char* what;
    std::any stored;
    const char* key;
    const char* highlighted;
    const char* saved;
  };
  // A fresh store and a non-text value both fall back to row 0 and save "sarvikhost". "ftp" is
  // text but not "sarvikhost", so it highlights and saves "direct".
  const Case cases[] = {
      {"fresh, enter", {}, "enter", "[*] Yes, I require an air-gapped install.", "sarvikhost"},
      {"air-gapped stored, back", std::string("sarvikhost"), "ctrl+b", "[*] Yes", "sarvikhost"},
      {"direct stored, exit", std::string("direct"), "ctrl+e", "[*] No, I can proceed with a direct install.",
       "direct"},
      {"unknown text stored", std::string("ftp"), "enter", "[*] No", "direct"},
      {"not a text", 1, "enter", "[*] Yes", "sarvikhost"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Headless<DownloadMode> h{DownloadMode(Mode::kInstall)};
    Values stored;
    // Without a value the key is left out entirely, which is what "fresh" means; an empty std::any
    // is never stored.
    if (c.stored.has_value()) stored["download_mode"] = c.stored;
    h.init().send(ReceiveDataMsg{stored});
    EXPECT_TRUE(shows(h.view(), c.highlighted)) << h.view();
    h.key(c.key);
    const auto& all = h.delivered();
    ASSERT_GE(all.size(), 2u);
    // The save must be the second-to-last delivered message so that the store is updated before
    // the move lands.
    EXPECT_TRUE(std::any_cast<SaveDataMsg>(&all[all.size() - 2])) << "saved before moving";
    EXPECT_EQ(readText(*lastSave(h), "download_mode"), c.saved);
    const std::string key = c.key;
    // Exactly one of the three move messages is last, chosen by the key: next for enter, previous
    // for back and the warning screen for exit.
    EXPECT_EQ(std::any_cast<NextScreenMsg>(&all.back()) != nullptr, key == "enter");
    EXPECT_EQ(std::any_cast<PrevScreenMsg>(&all.back()) != nullptr, key == "ctrl+b");
    EXPECT_EQ(std::any_cast<GoToWarningScreenMsg>(&all.back()) != nullptr, key == "ctrl+e");
  }
}

TEST_F(DownloadModeTest, TheTextsNameTheMode) {
  Headless<DownloadMode> install{DownloadMode(Mode::kInstall)};
  install.init();
  EXPECT_TRUE(shows(install.view(), "Install - Installation method"));
  EXPECT_TRUE(shows(install.view(), "installation?\n\nDo you")) << install.view();
  EXPECT_TRUE(shows(install.view(), "Do you require an air-gapped install?"));

  Headless<DownloadMode> upgrade{DownloadMode(Mode::kUpgrade)};
  // Moving down leaves the direct row highlighted and the air-gapped row unmarked, which proves
  // the rows are built from the upgrade word.
  upgrade.init().key("down").key("down").key("down");
  EXPECT_TRUE(shows(upgrade.view(), "Upgrade - Upgrade method"));
  EXPECT_TRUE(shows(upgrade.view(), "installation.?\n"));
  EXPECT_TRUE(shows(upgrade.view(), "Do you require an air-gapped upgrade?"));
  EXPECT_TRUE(shows(upgrade.view(), "[*] No, I can proceed with a direct upgrade."));
  EXPECT_TRUE(shows(upgrade.view(), "[ ] Yes, I require an air-gapped upgrade."));
}

}  // namespace
}  // namespace otx::wizard
