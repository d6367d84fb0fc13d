/*
 * Tests three SSH screens through a headless runner: the choice of whether credentials are needed,
 * the user name, and the credential method. They check that answers are saved before the screen
 * moves on and that validation happens only on ENTER. They also check that passwords never reach
 * the rendered output, that only the highlighted method's field holds the cursor, that stored
 * methods come back, that typed key paths must name a readable regular file, and that browsing is
 * offered only in the install workflow.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/screens/ssh/ssh_access_choice.h"
#include "wizard/screens/ssh/ssh_credentials.h"
#include "wizard/screens/ssh/ssh_user.h"
#include "wizard/screens/screen_test_util.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;

using SshScreensTest = testing::ScreenTest;
using testing::lastSave;
using testing::shows;
using testing::showsWrapped;

TEST_F(SshScreensTest, TheChoiceIsSavedBeforeMovingOnAndNamesTheMode) {
  Headless<SshAccessChoice> h{SshAccessChoice(Mode::kUpgrade)};
  // The stored true highlights the Yes row.
  h.init().send(ReceiveDataMsg{{{"sshCredentialsRequired", true}}});
  EXPECT_TRUE(shows(h.view(), "Upgrade - SSH credentials"));
  EXPECT_TRUE(shows(h.view(), "To upgrade QX, you must be an SSH user"));
  EXPECT_TRUE(shows(h.view(), "[*] Yes, I can provide SSH credentials."));
  // The help entry is hidden in this screen's key map, so no help key is listed.
  EXPECT_FALSE(shows(h.view(), "CTRL+H"));
  // Choosing No must save false before the next screen is requested.
  h.key("down").key("enter");
  const auto& all = h.delivered();
  auto save = std::find_if(all.begin(), all.end(), [](const tea::Msg& m) { return std::any_cast<SaveDataMsg>(&m); });
  auto next = std::find_if(all.begin(), all.end(), [](const tea::Msg& m) { return std::any_cast<NextScreenMsg>(&m); });
  ASSERT_NE(save, all.end());
  ASSERT_NE(next, all.end());
  EXPECT_LT(save, next);
  EXPECT_EQ(readBool(*lastSave(h), "sshCredentialsRequired"), false);
}

TEST_F(SshScreensTest, TheUserNameIsCheckedOnlyOnEnterAndARefusalSaysWhatIsWrong) {
  struct Case {
    std::string typed;
    const char* key;
    const char* error;  // nullptr: none, and the screen moved on
  };
  // Each case uses a new screen. A null error means the name was saved and the screen left. Back
  // and exit save even names ENTER would refuse, because only ENTER validates.
  const Case cases[] = {
      {"", "enter", "- You must provide an SSH username"},
      {"1admin", "enter", "- An SSH username starts with a lower-case letter or an underscore"},
      {"Admin", "enter", "- An SSH username starts with a lower-case letter or an underscore"},
      {"ad.min", "enter", "- An SSH username holds only a-z, 0-9, _ and - (and may end in $)"},
      {"a" + std::string(32, 'b'), "enter", "- An SSH username is at most 32 characters long"},
      {"admin", "enter", nullptr},
      {"_svc-deploy$", "enter", nullptr},
      {"1admin", "ctrl+b", nullptr},
      {"Admin", "ctrl+e", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed + " " + c.key);
    Headless<SshUser> h{SshUser(Mode::kInstall)};
    h.init().type(c.typed).key(c.key);
    EXPECT_EQ(lastSave(h).has_value(), c.error == nullptr);
    if (!c.error) {
      EXPECT_EQ(readText(*lastSave(h), "sshUser"), c.typed);
      EXPECT_FALSE(shows(h.view(), "- You must") || shows(h.view(), "- An SSH username")) << h.view();
    } else {
      EXPECT_TRUE(showsWrapped(h.view(), c.error)) << h.view();
    }
  }
}

TEST_F(SshScreensTest, ThePasswordShowsAsStarsAndNeverInTheView) {
  Headless<SshCredentials> h{SshCredentials(Mode::kInstall)};
  h.init().send(ReceiveDataMsg{{{"sshUser", std::string("admin")}}});
  // ENTER with no password saves nothing and shows the error.
  h.key("enter");
  EXPECT_TRUE(shows(h.view(), "- No password entered"));
  EXPECT_FALSE(lastSave(h));
  h.type("s3cr");
  EXPECT_FALSE(shows(h.view(), "- No password entered"));
  // The pasted text brings the password to 1000 characters, far wider than the field, which
  // scrolls instead of wrapping.
  h.paste(std::string(996, 'p'));
  EXPECT_TRUE(shows(h.view(), "SSH username: admin"));
  // The field's two-space prompt continues the highlighted row.
  EXPECT_TRUE(shows(h.view(), "[*] Use an SSH password.  Password: ****")) << h.view();
  EXPECT_FALSE(shows(h.view(), "s3cr"));
  // The raw output with its escape codes must not hold the secret either.
  EXPECT_FALSE(shows(h.rawView(), "s3cr"));
  h.key("enter");
  EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), 1u);
  const auto saved = *lastSave(h);
  // The whole value is saved, not just the part the field showed.
  EXPECT_EQ(readText(saved, "sshPassword"), "s3cr" + std::string(996, 'p'));
  EXPECT_EQ(readText(saved, "sshKeyPath"), "");
  EXPECT_EQ(readText(saved, "sshCredType"), kUsePassword);
}

// A focused field draws its cursor cell (reverse video), also where the cell
// ends its line: an empty password field, a typed path.
TEST_F(SshScreensTest, TheFocusedFieldDrawsItsCursor) {
  // A cursor cell is a reverse-video space followed by another escape sequence.
  auto cursorDrawn = [](const std::string& raw) { return raw.find("\x1b[7m \x1b[") != std::string::npos; };
  Headless<SshCredentials> h{SshCredentials(Mode::kInstall)};
  h.init().send(ReceiveDataMsg{{{"sshUser", std::string("admin")}}});
  EXPECT_TRUE(cursorDrawn(h.rawView())) << h.rawView();
  // In install mode two downs reach the path row, whose field then takes the typing.
  h.key("down").key("down").type("/keys/id");
  EXPECT_TRUE(shows(h.view(), "/keys/id"));
  EXPECT_TRUE(cursorDrawn(h.rawView())) << h.rawView();
  // With browsing highlighted both fields are blurred, so no cursor cell is drawn.
  h.key("up");  // browsing has no field
  EXPECT_FALSE(cursorDrawn(h.rawView())) << h.rawView();
}

TEST_F(SshScreensTest, AStoredMethodComesBackAndAnUnknownOneHighlightsTheFirst) {
  struct Case {
    std::string type;
    const char* highlighted;
  };
  // An unknown stored method falls back to the first row. The stored path is shown only when the
  // path row is highlighted.
  const Case cases[] = {
      {kEnterKeyPath, "[*] Enter the SSH key file path."},
      {kBrowseKeyFile, "[*] Browse directories"},
      {"Use a smart card.", "[*] Use an SSH password."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Headless<SshCredentials> h{SshCredentials(Mode::kInstall)};
    h.init().send(ReceiveDataMsg{{{"sshCredType", c.type}, {"sshKeyPath", std::string("/keys/id_ed25519")}}});
    EXPECT_TRUE(shows(h.view(), c.highlighted)) << h.view();
    EXPECT_EQ(shows(h.view(), "/keys/id_ed25519"), c.type == kEnterKeyPath);
  }
}

TEST_F(SshScreensTest, ATypedKeyPathMustNameAReadableFile) {
  // The folder name includes the process id, so parallel runs do not share files.
  const auto dir = std::filesystem::temp_directory_path() / ("otx-ssh-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "id_key") << "key";
  // The link points to nothing, so the regular-file check, which follows links, rejects it.
  std::filesystem::create_symlink(dir / "gone", dir / "dangling");
  struct Case {
    std::string path;
    bool accepted;
  };
  const Case cases[] = {
      {"", false}, {(dir / "missing").string(), false}, {dir.string(), false},
      {(dir / "dangling").string(), false}, {(dir / "id_key").string(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Headless<SshCredentials> h{SshCredentials(Mode::kInstall)};
    // The test relies on up from the password row reaching the path row. The typed password shows
    // whether it is dropped on save.
    h.init().type("pw").key("up").type(c.path).key("enter");
    EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), c.accepted ? 1u : 0u);
    EXPECT_EQ(shows(h.view(), "- Invalid file path entered."), !c.accepted);
    if (!c.accepted) {
      // Validity is rechecked only on ENTER, so the message survives edits.
      h.type("x");  // the message stays while the path is edited
      EXPECT_TRUE(shows(h.view(), "- Invalid file path entered."));
      continue;
    }
    EXPECT_EQ(readText(*lastSave(h), "sshKeyPath"), c.path);
    EXPECT_EQ(readText(*lastSave(h), "sshPassword"), "");  // the typed password is dropped
  }
  std::filesystem::remove_all(dir);
}

TEST_F(SshScreensTest, BrowsingIsOfferedOnlyWhereAPickerFollows) {
  Headless<SshCredentials> install{SshCredentials(Mode::kInstall)};
  // Browsing passes accept without a check and moves on to the picker.
  install.init().key("down").key("enter");
  EXPECT_EQ(readText(*lastSave(install), "sshCredType"), kBrowseKeyFile);
  EXPECT_EQ(install.deliveredOf<NextScreenMsg>().size(), 1u);

  Headless<SshCredentials> upgrade{SshCredentials(Mode::kUpgrade)};
  upgrade.init();
  // The upgrade screen has two rows and a text that never mentions browsing.
  EXPECT_FALSE(shows(upgrade.view(), "Browse"));
  EXPECT_FALSE(shows(upgrade.view(), "browse")) << "the text offers nothing the screen lacks\n" << upgrade.view();
  EXPECT_TRUE(showsWrapped(upgrade.view(), "If using a key, enter the path of its file.")) << upgrade.view();
  EXPECT_TRUE(showsWrapped(install.view(), "you can browse your directories"));
  // Back saves the highlighted method, here the typed path.
  upgrade.key("down").key("ctrl+b");
  EXPECT_EQ(readText(*lastSave(upgrade), "sshCredType"), kEnterKeyPath);
  EXPECT_EQ(upgrade.deliveredOf<PrevScreenMsg>().size(), 1u);
}

}  // namespace
}  // namespace otx::wizard
