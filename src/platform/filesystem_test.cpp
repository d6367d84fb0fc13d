/*
 * Tests the platform path helpers and the operating-system file system. Lexical cleaning runs from
 * a table of input and expected pairs. Joining and absolute-path checks need no disk. The
 * OsFilesystemTest cases each run in a fresh temporary folder that is removed afterwards, and each
 * talks to its own makeOsFileSystem() object. The last two tests touch process-wide state: the
 * replaceable file-system object and the working directory.
 */
#include "platform/filesystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace otx::platform {
namespace {

namespace fs = std::filesystem;

// One table row: the raw path given to cleanPath and the exact string it must return.
struct PathCase {
  const char* in;
  const char* clean;
};

class CleanPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(CleanPathTest, Lexical) { EXPECT_EQ(cleanPath(GetParam().in), GetParam().clean); }

// The rows pin the edge cases. An empty path becomes "." and a lone "/" stays. Repeated and
// trailing separators collapse. At the root, ".." is dropped ("/../x" gives "/x"), but a relative
// path keeps a ".." it cannot climb past ("a/../../x" gives "../x").
INSTANTIATE_TEST_SUITE_P(Posix, CleanPathTest,
                         ::testing::Values(PathCase{"", "."}, PathCase{"/", "/"}, PathCase{"a//b/", "a/b"},
                                           PathCase{"./a/./b", "a/b"}, PathCase{"/a/b/../c", "/a/c"},
                                           PathCase{"/../x", "/x"}, PathCase{"a/../../x", "../x"},
                                           PathCase{"..", ".."}, PathCase{"/w/.SProject/../x", "/w/x"}));

// joinPath appends the second part even when it is absolute ("/abs" lands under "/w/.SProject"),
// and then cleans the result. So ".." is resolved against the first part and trailing slashes go.
TEST(Filesystem, JoinCleansTheResult) {
  EXPECT_EQ(joinPath("/w", ".SProject"), "/w/.SProject");
  EXPECT_EQ(joinPath("/w/.SProject", "../x"), "/w/x");
  EXPECT_EQ(joinPath("/w/.SProject", "/abs"), "/w/.SProject/abs");
  EXPECT_EQ(joinPath("/w/", "a/"), "/w/a");
  EXPECT_TRUE(isAbsolutePath("/w"));
  EXPECT_FALSE(isAbsolutePath("w/x"));
}

class OsFilesystemTest : public ::testing::Test {
 protected:
  // Two random_device draws give each test its own folder name. The folder exists before the test
  // body runs.
  OsFilesystemTest() {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("otx-fs-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  // The error_code overload keeps a failed cleanup from throwing out of the destructor.
  ~OsFilesystemTest() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Maps a name relative to the test folder to a full path string, e.g. "a/b" becomes
  // "<tmp>/otx-fs-test-NNN/a/b".
  std::string at(const std::string& rel) const { return (dir_ / rel).string(); }

  fs::path dir_;
  std::shared_ptr<FileSystem> os_ = makeOsFileSystem();
};

// Three kinds of absence must all map to kNotExist: a missing leaf, a missing parent, and a path
// that runs through a regular file. The same holds for open() and readFile().
TEST_F(OsFilesystemTest, MissingPathsAreRecognisable) {
  auto st = os_->stat(at("nope"));
  ASSERT_FALSE(st);
  EXPECT_TRUE(isError(st.error(), kNotExist));
  auto under = os_->stat(at("nope/deeper"));
  ASSERT_FALSE(under);
  EXPECT_TRUE(isError(under.error(), kNotExist));

  std::ofstream(at("file")) << "x";
  auto notDir = os_->stat(at("file/child"));  // ENOTDIR: also "not there"
  ASSERT_FALSE(notDir);
  EXPECT_TRUE(isError(notDir.error(), kNotExist));

  EXPECT_TRUE(isError(os_->open(at("nope")).error(), kNotExist));
  EXPECT_TRUE(isError(readFile(at("nope"), kSmallFileLimit).error(), kNotExist));
}

// The file starts longer than the new data and with mode 0644. A size of 3 afterwards proves
// writeFile truncated it, and a mode of 0600 proves the mode is applied to a file that already
// existed.
TEST_F(OsFilesystemTest, WriteFileSetsTheModeEvenOnAnExistingFile) {
  std::ofstream(at("inv")) << "old content that is longer";
  fs::permissions(at("inv"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read);
  ASSERT_TRUE(os_->writeFile(at("inv"), "new", 0600));
  EXPECT_EQ(readFile(at("inv"), kSmallFileLimit).value(), "new");
  auto info = os_->stat(at("inv"));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->kind, FileKind::kRegular);
  EXPECT_EQ(info->mode, 0600u);
  EXPECT_EQ(info->size, 3u);

  // A link in place of the file must be refused, and the target's content must stay "new".
  fs::create_symlink(at("inv"), at("link"));
  EXPECT_FALSE(os_->writeFile(at("link"), "through the link", 0600)) << "links are not written through";
  EXPECT_EQ(readFile(at("inv"), kSmallFileLimit).value(), "new");
}

// Covers the difference between the two folder calls. makeDirectories tolerates an existing folder
// and makes parents. makeDirectory needs both a new folder and an existing parent.
TEST_F(OsFilesystemTest, FoldersAreMadeAndRemovedWhole) {
  ASSERT_TRUE(makeDirectories(at("a/b/c"), 0777));
  ASSERT_TRUE(makeDirectories(at("a/b/c"), 0777)) << "an existing folder is fine";
  EXPECT_EQ(os_->stat(at("a/b")).value().kind, FileKind::kDirectory);
  EXPECT_FALSE(makeDirectory(at("a/b"), 0777)) << "makeDirectory wants a new folder";
  EXPECT_FALSE(makeDirectory(at("x/y"), 0777)) << "makeDirectory makes no parents";

  auto out = createNewFile(at("a/b/c/f"), 0640);
  ASSERT_TRUE(out);
  // The span over "data" with length 4 writes four bytes, without the terminating NUL.
  ASSERT_TRUE((*out)->write(std::as_bytes(std::span("data", 4))));
  ASSERT_TRUE((*out)->close());
  EXPECT_EQ(readFile(at("a/b/c/f"), kSmallFileLimit).value(), "data");

  std::ofstream(at("plain")) << "x";
  // A regular file in the way of a parent folder makes makeDirectories fail.
  EXPECT_FALSE(makeDirectories(at("plain/sub"), 0777));

  ASSERT_TRUE(removeAll(at("a")));
  EXPECT_FALSE(fs::exists(at("a")));
  EXPECT_TRUE(removeAll(at("a"))) << "a missing path is fine";
}

// replaceFileSystem returns the object it displaced. Passing nullptr puts back a non-null default
// that is not the replacement.
TEST(Filesystem, ProcessWideObjectCanBeReplaced) {
  auto original = fileSystem();
  auto replacement = makeOsFileSystem();
  auto previous = replaceFileSystem(replacement);
  EXPECT_EQ(previous, original);
  EXPECT_EQ(fileSystem(), replacement);
  replaceFileSystem(nullptr);
  EXPECT_NE(fileSystem(), replacement);
  EXPECT_NE(fileSystem(), nullptr);
}

// workingDirectory must agree with std::filesystem::current_path exactly.
TEST(Filesystem, WorkingDirectoryIsAbsolute) {
  auto cwd = workingDirectory();
  ASSERT_TRUE(cwd);
  EXPECT_EQ(*cwd, fs::current_path().string());
}

}  // namespace
}  // namespace otx::platform
