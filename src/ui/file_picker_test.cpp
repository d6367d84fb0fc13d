/*
 * Tests the file picker against real temporary folders. Each test builds a tree under its own root
 * and drives a picker through the Headless harness with keys and messages. It then checks listing
 * order, the cursor window, folder navigation, selection rules, stale listings and drawn text. The
 * size and permission formatters are checked on their own at the end.
 */
#include "ui/file_picker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "support/headless.h"
#include "ui/color.h"

namespace otx::ui {
namespace {

namespace fs = std::filesystem;
using otx::testing::Headless;

// A folder made for one test and removed after it.
class PickerTest : public ::testing::Test {
 protected:
  PickerTest() {
    std::random_device rd;
    // Two random numbers in the name make it unlikely that tests run at once share a folder.
    root_ = fs::temp_directory_path() / ("otx-picker-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(root_);
  }
  ~PickerTest() override {
    // Errors go to ec instead of throwing, because a destructor must not throw.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string at(const std::string& rel = "") const { return rel.empty() ? root_.string() : (root_ / rel).string(); }
  // Creates any missing parent folders first, then writes a file of `bytes` 'x' characters.
  void file(const std::string& rel, std::size_t bytes = 0) {
    fs::create_directories(fs::path(at(rel)).parent_path());
    std::ofstream(at(rel)) << std::string(bytes, 'x');
  }
  void folder(const std::string& rel) { fs::create_directories(at(rel)); }

  Headless<FilePicker> picker(FilePicker::Options options = {}) {
    // An unset folder means this test's root. A zero height becomes five rows, and autoHeight is
    // forced off so the terminal size never changes the window.
    if (options.currentDirectory == ".") options.currentDirectory = at();
    if (options.height == 0) options.height = 5;
    options.autoHeight = false;
    Headless<FilePicker> h{FilePicker(std::move(options))};
    h.init();
    return h;
  }
  static std::vector<std::string> names(const Headless<FilePicker>& h) {
    std::vector<std::string> out;
    for (const auto& e : h.model().entries()) out.push_back(e.name);
    return out;
  }

  fs::path root_;
};

// Folders come first, then the rest in byte order: capital Z sorts before lowercase, a leading dot
// before both, the multibyte name last, and the link to a folder sits among the files.
TEST_F(PickerTest, ListsFoldersFirstInByteOrderAndHidesDotEntriesUnlessAsked) {
  folder("b_dir");
  folder("a_dir");
  folder(".ssh");
  for (auto n : {"notes.txt", "Zed", ".profile", "with space", "new\nline", "ünï"}) file(n);
  fs::create_directory_symlink(at("a_dir"), at("link_dir"));

  EXPECT_EQ(names(picker()), (std::vector<std::string>{"a_dir", "b_dir", "Zed", "link_dir", "new\nline",
                                                       "notes.txt", "with space", "ünï"}));
  EXPECT_EQ(names(picker({.showHidden = true})),
            (std::vector<std::string>{".ssh", "a_dir", "b_dir", ".profile", "Zed", "link_dir", "new\nline",
                                      "notes.txt", "with space", "ünï"}));
}

TEST_F(PickerTest, NamesAndLinksAreDrawnOnOneRowEach) {
  file("new\nline");
  fs::create_symlink(at("nowhere"), at("dangling"));
  fs::create_symlink(at("loop"), at("loop"));
  auto h = picker({.showPermissions = false, .showSize = false, .height = 4});
  const auto view = h.view();
  // Links show their target after an arrow, and a newline in a name is drawn as backslash-n, so
  // each entry keeps one row. Three entries in four rows end with one blank line.
  EXPECT_EQ(view, "> dangling → " + at("nowhere") + "\n  loop → " + at("loop") +
                      "\n  new\\nline\n\n");
}

TEST_F(PickerTest, FolderOfOnlyHiddenEntriesIsEmptyUnlessHiddenAreShown) {
  file(".bashrc");
  folder(".ssh");
  auto hidden = picker();
  // Offset 2 is the left padding of the empty-folder style.
  EXPECT_EQ(hidden.view().find("Bummer. No Files Found."), 2u);
  EXPECT_EQ(fs::path(hidden.model().currentDirectory()), root_);
  // With nothing listed, enter selects nothing.
  EXPECT_FALSE(hidden.model().didSelectFile(tea::KeyMsg{"enter"}));
  EXPECT_EQ(names(picker({.showHidden = true})), (std::vector<std::string>{".ssh", ".bashrc"}));
}

// Ten files, a window of four rows. Each case starts at the top.
TEST_F(PickerTest, CursorAndWindowFollowTheKeys) {
  for (int i = 0; i < 10; ++i) file("f" + std::to_string(i));
  struct Case {
    std::vector<std::string> keys;
    int selected, min, max;
  };
  // Worked numbers for four rows: the window starts at 0..3. A fifth down moves the cursor to 4
  // and slides the window to 1..4. A page down from the top moves four to 4 with window 4..7. A
  // second page down lands on 8, but the window stops at 6..9 because 9 is the last index.
  const Case cases[] = {
      {{}, 0, 0, 3},
      {{"down", "j", "ctrl+n"}, 3, 0, 3},
      {{"down", "down", "down", "down"}, 4, 1, 4},
      {{"down", "down", "down", "down", "up", "up", "up", "up"}, 0, 0, 3},
      {{"k"}, 0, 0, 3},
      {{"G"}, 9, 6, 9},
      {{"G", "down"}, 9, 6, 9},
      {{"G", "g"}, 0, 0, 3},
      {{"pgdown"}, 4, 4, 7},
      {{"J", "J"}, 8, 6, 9},
      {{"J", "J", "J"}, 9, 6, 9},
      {{"G", "pgup"}, 5, 2, 5},
      {{"G", "K", "K"}, 1, 0, 3},
      {{"G", "K", "K", "K"}, 0, 0, 3},
  };
  for (const auto& c : cases) {
    auto h = picker({.height = 4});
    for (const auto& k : c.keys) h.key(k);
    const auto& m = h.model();
    EXPECT_EQ(std::tuple(m.selectedIndex(), m.windowStart(), m.windowEnd()), std::tuple(c.selected, c.min, c.max))
        << ::testing::PrintToString(c.keys);
    // The window always shows exactly four rows, the cursor among them.
    const auto view = h.view();
    // The view pads to the window height with one newline per row, even when the window has fewer
    // entries.
    EXPECT_EQ(std::count(view.begin(), view.end(), '\n'), 4) << ::testing::PrintToString(c.keys);
    // Rows start with permission text, so "> -" finds the cursor drawn on a regular file.
    EXPECT_NE(view.find("> -"), std::string::npos) << ::testing::PrintToString(c.keys);
  }
}

TEST_F(PickerTest, OpeningAFolderAndGoingBackRestoresCursorAndWindow) {
  for (int i = 0; i < 8; ++i) folder("d" + std::to_string(i));
  file("d6/inner.key");
  auto h = picker({.height = 3});
  for (int i = 0; i < 6; ++i) h.key("down");
  // Six downs in a three-row window leave the window at 4..6 with the cursor on d6.
  ASSERT_EQ(std::tuple(h.model().selectedIndex(), h.model().windowStart()), std::tuple(6, 4));
  // Enter on a folder opens it. Folders may not be selected by default, so the path stays empty.
  h.key("enter");
  EXPECT_EQ(h.model().currentDirectory(), at("d6"));
  EXPECT_EQ(names(h), std::vector<std::string>{"inner.key"});
  EXPECT_TRUE(h.model().path().empty()) << "a folder is not selected by default";
  h.key("left");
  EXPECT_EQ(h.model().currentDirectory(), at());
  EXPECT_EQ(std::tuple(h.model().selectedIndex(), h.model().windowStart(), h.model().windowEnd()),
            std::tuple(6, 4, 6));
  // Above the starting folder there is nothing to restore: the top of the parent.
  h.key("h");
  EXPECT_EQ(h.model().currentDirectory(), root_.parent_path().string());
  EXPECT_EQ(h.model().selectedIndex(), 0);
}

TEST_F(PickerTest, LinksOpenWhenTheirTargetIsAFolderAndNothingHappensOnBrokenOnes) {
  folder("real");
  file("real/id_ed25519");
  fs::create_directory_symlink(at("real"), at("via"));
  fs::create_symlink(at("nowhere"), at("dangling"));
  fs::create_symlink(at("loop"), at("loop"));
  auto h = picker();
  ASSERT_EQ(names(h), (std::vector<std::string>{"real", "dangling", "loop", "via"}));
  // Indexes 1 and 2 are the dangling link and the self-loop. Entering either must leave the folder
  // unchanged and select nothing.
  for (int down : {1, 2}) {
    auto broken = picker();
    for (int i = 0; i < down; ++i) broken.key("down");
    broken.key("enter");
    EXPECT_EQ(broken.model().currentDirectory(), at()) << names(broken)[down];
    EXPECT_FALSE(broken.model().didSelectFile(tea::KeyMsg{"enter"}));
  }
  // G puts the cursor on via, the last entry, and l opens it because its target is a folder.
  h.key("G").key("l");
  EXPECT_EQ(h.model().currentDirectory(), at("via"));
  EXPECT_EQ(names(h), std::vector<std::string>{"id_ed25519"});
}

TEST_F(PickerTest, SelectionFollowsAllowedEndings) {
  file("key.pem");
  file("key.txt");
  folder("keys");
  const ColorEnv before = colorEnv();
  // The 256-color profile makes the disabled color appear as an escape sequence before key.txt in
  // the raw view. The profile is restored right after.
  setColorEnv({.profile = ColorProfile::kAnsi256});
  auto h = picker({.allowedTypes = {"pem"}});
  EXPECT_NE(h.rawView().find("\x1b[38;5;243mkey.txt"), std::string::npos) << "listed as disabled";
  setColorEnv(before);

  h.key("down");  // key.pem
  h.key("enter");
  EXPECT_EQ(h.model().didSelectFile(tea::KeyMsg{"enter"}), at("key.pem"));
  EXPECT_FALSE(h.model().didSelectDisabledFile(tea::KeyMsg{"enter"}));

  h.key("down").key("enter");  // key.txt
  EXPECT_FALSE(h.model().didSelectFile(tea::KeyMsg{"enter"}));
  EXPECT_EQ(h.model().didSelectDisabledFile(tea::KeyMsg{"enter"}), at("key.txt"));

  // "right" opens but never selects.
  auto other = picker();
  // Down puts the cursor on key.pem, a file, so right has nothing to open.
  other.key("down").key("right");
  EXPECT_FALSE(other.model().didSelectFile(tea::KeyMsg{"right"}));
  EXPECT_TRUE(other.model().path().empty());
}

TEST_F(PickerTest, ListingsForAnotherPickerOrALeftFolderAreIgnored) {
  folder("sub");
  file("a");
  auto h = picker();
  const FilePicker stranger({.currentDirectory = at()});
  // Each picker gets its own id, so a listing tagged with the stranger's id must leave these
  // entries as they were.
  ASSERT_NE(stranger.id(), h.model().id());
  h.send(FilePickerListingMsg{stranger.id(), at(), {{.name = "intruder"}}});
  EXPECT_EQ(names(h), (std::vector<std::string>{"sub", "a"}));

  // The read of the start folder arrives after the operator opened "sub".
  auto late = h.model().readDirectory();
  h.key("enter");
  // The listing names the root, which is no longer current, so sub's empty listing stands.
  h.send(late());
  EXPECT_EQ(h.model().currentDirectory(), at("sub"));
  EXPECT_TRUE(names(h).empty());
}

TEST_F(PickerTest, UnreadableFolderShowsWhyAndBackLeavesIt) {
  file("plain");
  // A regular file given as the folder makes the read fail. The view shows the error, and back
  // goes to the file's parent, where the file is listed.
  auto h = picker({.currentDirectory = at("plain")});
  EXPECT_NE(h.view().find("read " + at("plain") + ": Not a directory"), std::string::npos) << h.view();
  h.key("backspace");
  EXPECT_EQ(names(h), std::vector<std::string>{"plain"});
}

TEST_F(PickerTest, FileSelectedPutsTheCursorOnThatEntryInView) {
  for (int i = 0; i < 12; ++i) file("k" + std::to_string(10 + i));
  FilePicker p({.currentDirectory = at(), .height = 4, .autoHeight = false});
  // Set before init. When the listing arrives, the cursor lands on k20, index 10 of k10..k21, and
  // the four-row window ends there at 7..10.
  p.setFileSelected("k20");
  Headless<FilePicker> h{p};
  h.init();
  EXPECT_EQ(std::tuple(h.model().selectedIndex(), h.model().windowStart(), h.model().windowEnd()),
            std::tuple(10, 7, 10));
  EXPECT_NE(h.view().find("> -rw"), std::string::npos);
}

TEST(FilePickerText, SizesAndPermissions) {
  // Powers of 1000, rounded half up to one decimal below ten: 1049 gives 1.0kB and 1050 gives
  // 1.1kB. 9950 rounds to ten, so the decimal is dropped: 10kB.
  const std::pair<std::uint64_t, std::string> sizes[] = {
      {0, "0B"},          {9, "9B"},           {10, "10B"},          {999, "999B"},
      {1000, "1.0kB"},    {1049, "1.0kB"},     {1050, "1.1kB"},      {9949, "9.9kB"},
      {9950, "10kB"},     {123400, "123kB"},   {4200000, "4.2MB"},   {17000000000, "17GB"},
      {1000000000000000000ull, "1.0EB"},
  };
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(fileSizeText(bytes), text) << bytes;

  using platform::EntryKind;
  EXPECT_EQ(permissionText(EntryKind::kFolder, 0755), "drwxr-xr-x");
  EXPECT_EQ(permissionText(EntryKind::kFile, 0600), "-rw-------");
  EXPECT_EQ(permissionText(EntryKind::kLink, 0777), "lrwxrwxrwx");
  // Special bits take the execute letter's place: setuid over an owner x gives s, sticky over an
  // other x gives t, and setgid without a group x gives capital S.
  EXPECT_EQ(permissionText(EntryKind::kFile, 04755), "-rwsr-xr-x");
  EXPECT_EQ(permissionText(EntryKind::kFolder, 01777), "drwxrwxrwt");
  EXPECT_EQ(permissionText(EntryKind::kFile, 02640), "-rw-r-S---");
}

}  // namespace
}  // namespace otx::ui
