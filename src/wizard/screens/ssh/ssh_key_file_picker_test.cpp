/*
 * Tests the SSH key file picker through a headless runner. Each test starts it in a temporary home
 * folder holding a hidden key folder, two plain folders and a text file, and sends stored values
 * as the store's reply. They check the layout, that a pick saves and then moves on, that leaving
 * keeps only the folder when nothing was picked, resuming on a stored folder and key, refusal
 * messages, and fitting the list to the terminal.
 */
#include "wizard/screens/ssh/ssh_key_file_picker.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/filesystem.h"
#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/screens/screen_test_util.h"
#include "wizard/session_test_util.h"

namespace otx::wizard {
namespace {

namespace fs = std::filesystem;
using otx::testing::Headless;
using testing::lastSave;
using testing::shows;

// A home folder made for the test: a hidden key folder, a plain folder and a file.
class KeyPickerTest : public testing::ScreenTest {
 protected:
  // Every file holds one byte, which is why a listed key row reads 1B.
  void SetUp() override {
    ScreenTest::SetUp();
    fs::create_directories(at(".ssh"));
    fs::create_directories(at("Documents"));
    fs::create_directories(at("empty"));
    for (auto name : {".ssh/id_ed25519", ".ssh/id_ed25519.pub", ".ssh/known_hosts", "notes.txt"}) {
      testing::writeText(at(name), "x");
    }
  }
  // A path in the test home, spelled the way the picker spells it here.
  std::string at(const std::string& rel = "") const { return platform::joinPath(home_.path(), rel); }
  // init is run and then the stored values are delivered as the data reply. The picker reads its
  // folder only after that reply, so every visit sees a listing.
  Headless<SshKeyFilePicker> visit(Values stored = {}) {
    Headless<SshKeyFilePicker> h{SshKeyFilePicker(Mode::kInstall, at())};
    h.init().send(ReceiveDataMsg{std::move(stored)});
    return h;
  }
  // A missing text is recorded as a failure, but npos is still returned so the comparisons that
  // follow still run.
  static std::size_t where(const std::string& view, const std::string& text) {
    const auto at = view.find(text);
    EXPECT_NE(at, std::string::npos) << text << " missing from\n" << view;
    return at;
  }

  testing::TempWorkDir home_;
};

TEST_F(KeyPickerTest, PickingAFileSavesItThenMovesOnAndTheVisitIsOver) {
  // Step 8 of 17 is about 47%, which the view's progress line must show.
  auto h = visit({{"totalSteps", 17}, {"currentStep", 8}});
  const auto view = h.view();
  // The trailing space comes from the title the picker builds.
  EXPECT_TRUE(shows(view, "Install - SSH credentials "));
  EXPECT_TRUE(shows(view, "Progress: 47%"));
  EXPECT_TRUE(shows(view, "Select the SSH key file from the list."));
  // The bar is the left border of the hints column, shown because the default width leaves room
  // beside the list.
  EXPECT_TRUE(shows(view, "│ ←: go back a directory level"));
  EXPECT_TRUE(shows(view, "ENTER: Select SSH key file"));
  EXPECT_TRUE(shows(view, "CTRL+B: back"));
  // This order puts .ssh on the top row, where the cursor starts, so the first ENTER opens it.
  EXPECT_LT(where(view, ".ssh"), where(view, "Documents"));
  EXPECT_LT(where(view, "empty"), where(view, "notes.txt"));

  h.key("enter");  // opens .ssh: folders are not picked
  EXPECT_FALSE(lastSave(h));
  // The cursor sits on the first entry inside .ssh.
  h.key("enter");  // id_ed25519
  EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), 1u);
  const auto all = h.delivered();
  const auto save = std::find_if(all.begin(), all.end(), [](const tea::Msg& m) { return std::any_cast<SaveDataMsg>(&m); });
  const auto next = std::find_if(all.begin(), all.end(), [](const tea::Msg& m) { return std::any_cast<NextScreenMsg>(&m); });
  // Delivery order matters: the store must hold the key before the next screen reads it.
  EXPECT_LT(save, next);
  const auto saved = *lastSave(h);
  // The saved values are the key path, the folder it was picked in and the browsing method.
  EXPECT_EQ(saved.size(), 3u);
  EXPECT_EQ(readText(saved, "sshKeyPath"), at(".ssh/id_ed25519"));
  EXPECT_EQ(readText(saved, "currentPath"), at(".ssh"));
  EXPECT_EQ(readText(saved, "sshCredType"), "Browse directories for the SSH key file.");

  // Once picked, keys no longer browse; going back keeps the pick.
  h.key("left").key("enter");
  // After a pick, update returns before the picker sees keys, so left and ENTER neither browse nor
  // pick again.
  EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), 1u);
  h.key("ctrl+b");
  // Leaving after a pick saves the pick again rather than just the folder.
  EXPECT_EQ(readText(*lastSave(h), "sshKeyPath"), at(".ssh/id_ed25519"));
  EXPECT_EQ(readText(*lastSave(h), "currentPath"), at(".ssh"));
}

TEST_F(KeyPickerTest, BackBeforePickingKeepsOnlyTheFolder) {
  // The stored key was not picked in this visit, so leaving must not write it back.
  auto h = visit({{"sshKeyPath", std::string("/keys/old")}});
  h.key("down").key("right");  // into Documents
  h.key("ctrl+b");
  EXPECT_EQ(h.deliveredOf<PrevScreenMsg>().size(), 1u);
  const auto saved = *lastSave(h);
  // Only the folder is saved.
  EXPECT_EQ(saved.size(), 1u);
  EXPECT_EQ(readText(saved, "currentPath"), at("Documents"));
}

TEST_F(KeyPickerTest, ComingBackResumesInTheStoredFolderOnThePickedKey) {
  // The cursor returns to a stored key by file name alone, even to a .pub file that would be
  // refused.
  for (auto key : {"id_ed25519", "id_ed25519.pub"}) {
    SCOPED_TRACE(key);
    auto h = visit({{"currentPath", at(".ssh")}, {"sshKeyPath", at(std::string(".ssh/") + key)}});
    EXPECT_TRUE(shows(h.view(), std::string("> -rw-------     1B ") + key + " ")) << h.view();
  }
  // An empty stored folder shows the picker's own empty text, indented like a row.
  auto h = visit({{"currentPath", at("empty")}});
  EXPECT_TRUE(shows(h.view(), "  No files found in selected directory."));
}

// What cannot be a private key is refused with its reason, and browsing goes
// on; the folder being browsed is shown; CTRL+E leaves as CTRL+B does.
TEST_F(KeyPickerTest, WhatCannotBeAKeyIsRefusedWithItsReason) {
  auto h = visit();
  EXPECT_TRUE(shows(h.view(), "Folder: " + at())) << h.view();
  EXPECT_TRUE(shows(h.view(), "CTRL+E: exit")) << h.view();
  // The folder line follows the picker into .ssh.
  h.key("enter");  // into .ssh: id_ed25519, id_ed25519.pub, known_hosts
  EXPECT_TRUE(shows(h.view(), "Folder: " + at(".ssh"))) << h.view();
  struct Case {
    const char* keys;
    const char* reason;
  };
  const Case cases[] = {{"down", "- id_ed25519.pub is a public key: pick its private key"},
                        {"down", "- known_hosts lists keys of other hosts or users; it is not a private key."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // Each down moves to the next file, and ENTER is refused with nothing saved and no move on.
    h.key(c.keys).key("enter");
    EXPECT_TRUE(shows(h.view(), c.reason)) << h.view();
    EXPECT_FALSE(lastSave(h));
    EXPECT_TRUE(h.deliveredOf<NextScreenMsg>().empty());
  }
  // Any key clears the reason before the picker handles it.
  h.key("up");
  EXPECT_FALSE(shows(h.view(), "known_hosts lists")) << "the reason goes with the next key";
  // The refusal check is also called directly, for a folder and for a usable key.
  EXPECT_EQ(keyFileRefusal(at("Documents")), "Documents is not a regular file, so it cannot be a private key.");
  EXPECT_EQ(keyFileRefusal(at(".ssh/id_ed25519")), std::nullopt);

  h.key("ctrl+e");
  EXPECT_EQ(h.deliveredOf<GoToWarningScreenMsg>().size(), 1u);
  // Exit keeps the folder just as back does.
  EXPECT_EQ(readText(*lastSave(h), "currentPath"), at(".ssh"));
}

TEST_F(KeyPickerTest, TheListFitsTheTerminal) {
  struct Case {
    int width, height;
    bool hints;
  };
  // At width 100 the list is 70 wide beside the hints. At 80 it is 50, still at least 40, so hints
  // show. At 60 it would be 30, so the list takes the whole width and the hints are dropped.
  // Heights 30, 24 and 20 give 21, 15 and 11 rows, and 60 is capped at 25.
  for (const auto& c : {Case{100, 30, true}, Case{100, 60, true}, Case{80, 24, true}, Case{60, 20, false}}) {
    SCOPED_TRACE(c.height);
    // The size is noted before the picker is built because its constructor fits the list to the
    // current terminal.
    noteTerminalSize(c.width, c.height);
    auto h = visit();
    h.resize(c.width, c.height);
    EXPECT_EQ(h.model().view().find("go into directory") != std::string::npos, c.hints);
    const auto view = h.view();
    // Whatever the list height, the whole view must fill the terminal height exactly.
    EXPECT_EQ(std::count(view.begin(), view.end(), '\n') + 1, c.height) << view;
  }
}

}  // namespace
}  // namespace otx::wizard
