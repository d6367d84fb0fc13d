/*
 * Tests the POSIX folder listing against a temporary folder that holds one of each interesting
 * kind of entry: a regular file, a subfolder, a FIFO, a link to a folder, a dangling link and a
 * self-referencing link. It also covers the hidden-name rule, the error for a missing folder, and
 * the home-folder fallback when $HOME is unset.
 */
#include "platform/file_picker_dir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/env.h"
#include "platform/hide_file.h"

namespace otx::platform {
namespace {

namespace fs = std::filesystem;

TEST(HiddenEntry, DotNamesAreHidden) {
  // Only the last path component decides: it is hidden when it starts with a dot, except for "..";
  // a dotted folder higher up, as in "dir/.x/visible", does not hide the entry.
  const std::pair<const char*, bool> cases[] = {
      {"/home/op/.ssh", true}, {".profile", true},     {"/home/op/id_rsa", false},
      {"dir/.x/visible", false}, {"a.b", false},        {"..", false},
  };
  for (const auto& [path, hidden] : cases) EXPECT_EQ(isHidden(path), hidden) << path;
}

TEST(FolderRead, KindsSizesModesAndLinks) {
  std::random_device rd;
  // A random suffix keeps separate runs from sharing the folder.
  const fs::path root = fs::temp_directory_path() / ("otx-readfolder-" + std::to_string(rd()));
  fs::create_directories(root / "sub");
  std::ofstream(root / "key") << std::string(1500, 'k');
  fs::permissions(root / "key", fs::perms(0600));
  ::mkfifo((root / "pipe").c_str(), 0644);
  fs::create_directory_symlink(root / "sub", root / "to_sub");
  // The target is relative and never exists, so the link dangles.
  fs::create_symlink("missing", root / "dangling");
  // The link points at itself, so following it ends in a loop.
  fs::create_symlink(root / "loop", root / "loop");

  auto read = readFolder(root.string());
  // The folder is removed before any assertion, so a failing check does not leave it behind; the
  // listing is already held in memory.
  fs::remove_all(root);
  ASSERT_TRUE(read) << read.error().message();
  auto find = [&](const std::string& name) {
    auto it = std::find_if(read->begin(), read->end(), [&](const auto& e) { return e.name == name; });
    EXPECT_NE(it, read->end()) << name;
    return it == read->end() ? FolderEntry{} : *it;
  };
  // Six entries: key, sub, pipe, to_sub, dangling and loop; "." and ".." are excluded.
  EXPECT_EQ(read->size(), 6u);
  const auto key = find("key");
  // The size is the 1500 bytes written, and the mode is the 0600 set above.
  EXPECT_EQ(std::tuple(key.kind, key.mode, key.size, key.opensAsFolder), std::tuple(EntryKind::kFile, 0600u, 1500u, false));
  EXPECT_EQ(find("pipe").kind, EntryKind::kPipe);
  EXPECT_TRUE(find("sub").opensAsFolder);
  const auto toSub = find("to_sub");
  EXPECT_EQ(std::tuple(toSub.kind, toSub.opensAsFolder, toSub.targetKnown, toSub.linkTarget),
            std::tuple(EntryKind::kLink, true, true, (root / "sub").string()));
  const auto dangling = find("dangling");
  // With no target to resolve, linkTarget falls back to the link's own text.
  EXPECT_EQ(std::tuple(dangling.targetKnown, dangling.linkTarget), std::tuple(false, std::string("missing")));
  EXPECT_FALSE(find("loop").targetKnown);
  // Only a regular file, or a link to one, opens as a file.
  EXPECT_TRUE(key.opensAsFile);
  for (const char* other : {"pipe", "sub", "to_sub", "dangling", "loop"}) EXPECT_FALSE(find(other).opensAsFile) << other;
}

TEST(FolderRead, MissingFolderFails) {
  auto read = readFolder("/nonexistent-otx-folder");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message(), "read /nonexistent-otx-folder: No such file or directory");
}

TEST(HomeFolder, FallsBackToTheAccountWhenHomeIsUnset) {
  // The caller's HOME is saved and restored; if it was unset before, it is left unset afterwards.
  const auto saved = getEnv("HOME");
  ASSERT_TRUE(setEnv("HOME", "/somewhere/else"));
  EXPECT_EQ(homeDirectory(), "/somewhere/else");
  ASSERT_TRUE(unsetEnv("HOME"));
  const auto fallback = homeDirectory();
  if (saved) {
    ASSERT_TRUE(setEnv("HOME", *saved));
  }
  ASSERT_TRUE(fallback);
  // The passwd fallback must give an absolute path, as the password database stores it.
  EXPECT_TRUE(fs::path(*fallback).is_absolute()) << *fallback;
}

}  // namespace
}  // namespace otx::platform
