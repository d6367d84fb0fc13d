/*
 * Tests reading the version out of a project archive and unpacking one below a destination. Each
 * case builds a small archive with makeZip from name, Unix type-and-mode and content triples.
 * Unpacking runs inside a TempWorkingDir, so every target path an error message names can be
 * rebuilt from that directory. The parameterised cases put one illegal entry between two legal
 * ones, so a single run shows both that earlier entries stay and that later ones are never
 * written.
 */
#include "runner/project_archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/filesystem.h"
#include "runner/embedded_assets.h"
#include "runner/project_test_util.h"

namespace otx::runner {
namespace {

using ::testing::StartsWith;
using testing::makeZip;
using testing::TempWorkingDir;
using testing::TestEntry;
using testing::kUnixFile;
using testing::kUnixFolder;
using testing::kUnixLink;
namespace fs = std::filesystem;

TEST(ProjectArchive, VersionComesFromTheFirstVersionEntry) {
  auto carried = getVersionFromZip();
  ASSERT_TRUE(carried) << carried.error().message();
  EXPECT_EQ(*carried, "1.1.19\n");
  // The copy carried beside the archive, which the folder check reads, is the same.
  EXPECT_EQ(projectVersion(), *carried);

  // The match is exact and by whole name. A nested docs/VERSION and the prefix-sharing VERSION.old
  // both come before the real entry and must be skipped, which gives 2.0.0.
  auto zip = makeZip({{"docs/VERSION", kUnixFile | 0644, "nested\n"},
                      {"VERSION.old", kUnixFile | 0644, "1.0.0"},
                      {"VERSION", kUnixFile | 0644, "2.0.0"}});
  auto v = getVersionFromZip(zip);
  ASSERT_TRUE(v) << v.error().message();
  EXPECT_EQ(*v, "2.0.0");

  // An archive without a VERSION entry is no error. The result is an empty string, so callers
  // cannot tell it from an empty VERSION file by the value alone.
  auto none = getVersionFromZip(makeZip({{"README", kUnixFile | 0644, "x"}}));
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, "");

  // Text that is no zip archive fails with the archive-level prefix rather than either
  // VERSION-file error.
  const std::string junk = "this is not a zip archive";
  auto bad = getVersionFromZip(std::as_bytes(std::span(junk)));
  ASSERT_FALSE(bad);
  EXPECT_THAT(bad.error().message(), StartsWith("error reading zip archive: "));
}

// The entries cover an explicit folder, an executable, a file whose parent folders have no entries
// of their own, and an empty file.
TEST(ProjectArchive, UnpacksFoldersAndFilesWithTheirModes) {
  TempWorkingDir cwd;
  const fs::path dest = cwd.path() / "out";
  fs::create_directory(dest);
  auto zip = makeZip({{"bin/", kUnixFolder | 0755, ""},
                      {"bin/run.sh", kUnixFile | 0755, "#!/bin/sh\n"},
                      {"deep/er/file.txt", kUnixFile | 0644, "parents are made on the way"},
                      {"empty", kUnixFile | 0600, ""}});
  // dest already exists; unzip gets its string form and writes only below it.
  auto st = unzip(zip, dest.string());
  ASSERT_TRUE(st) << st.error().message();
  EXPECT_TRUE(fs::is_directory(dest / "bin"));
  EXPECT_EQ(testing::readText(dest / "bin/run.sh"), "#!/bin/sh\n");
  EXPECT_EQ(testing::modeOf(dest / "bin/run.sh"), 0755u);
  EXPECT_EQ(testing::readText(dest / "deep/er/file.txt"), "parents are made on the way");
  EXPECT_EQ(testing::modeOf(dest / "deep/er/file.txt"), 0644u);
  EXPECT_TRUE(fs::is_regular_file(dest / "empty"));
  EXPECT_EQ(fs::file_size(dest / "empty"), 0u);
}

// Entries that would land outside the destination, or links that could point
// anywhere, stop the unpacking; what came before stays, nothing lands outside.
struct IllegalCase {
  // Names the instantiated test; entry is the one offending entry placed between the two legal
  // ones.
  const char* label;
  TestEntry entry;
  const char* target;  // relative to the working directory
  // Prints the entry's name, so a failing case shows the offending path in the test output.
  friend void PrintTo(const IllegalCase& c, std::ostream* os) { *os << c.entry.name; }
};

class ProjectArchiveIllegalTest : public ::testing::TestWithParam<IllegalCase> {};

TEST_P(ProjectArchiveIllegalTest, StopsWithIllegalFilePath) {
  TempWorkingDir cwd;
  const fs::path dest = cwd.path() / "out";
  fs::create_directory(dest);
  // Entries go in archive order and the first failure stops. So first.txt must exist afterwards
  // and last.txt must not.
  auto zip = makeZip({{"first.txt", kUnixFile | 0644, "kept"}, GetParam().entry, {"last.txt", kUnixFile | 0644, "x"}});

  auto st = unzip(zip, dest.string());
  ASSERT_FALSE(st);
  // The expected target is the cleaned join of the working directory and the case's target. For
  // example, out plus ../x cleans to <cwd>/x.
  const std::string target = platform::joinPath(cwd.path().string(), GetParam().target);
  EXPECT_EQ(st.error().message(), "illegal file path: " + target);
  EXPECT_TRUE(fs::exists(dest / "first.txt"));
  EXPECT_FALSE(fs::exists(dest / "last.txt"));
  // Neither escape target may appear beside out, so nothing was written before the entry was
  // refused.
  EXPECT_FALSE(fs::exists(cwd.path() / "x"));
  EXPECT_FALSE(fs::exists(cwd.path() / "escaped"));
}

// DestinationItself names the working directory itself ("."). SiblingWithSamePrefix rejects
// out-other although its text begins with out. AbsoluteName is reported re-rooted under out rather
// than at /abs/x. SymbolicLink is refused for its type although its own path stays inside out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectArchiveIllegalTest,
    ::testing::Values(IllegalCase{"ParentStep", {"../x", kUnixFile | 0644, "out"}, "x"},
                      IllegalCase{"ParentStepInside", {"a/../../escaped/x", kUnixFile | 0644, "out"}, "escaped/x"},
                      IllegalCase{"DestinationItself", {"..", kUnixFolder | 0755, ""}, "."},
                      IllegalCase{"SiblingWithSamePrefix", {"../out-other", kUnixFile | 0644, "x"}, "out-other"},
                      IllegalCase{"AbsoluteName", {"/abs/x", kUnixFile | 0644, "out"}, "out/abs/x"},
                      IllegalCase{"SymbolicLink", {"link", kUnixLink | 0777, "/etc/passwd"}, "out/link"}),
    [](const auto& info) { return std::string(info.param.label); });

// First a folder holds the name of a file entry, so opening that file fails. Then a plain file
// holds a name that the next entry needs as a parent folder. Each message starts with the step
// that failed.
TEST(ProjectArchive, WriteFailureIsReportedWithItsStep) {
  TempWorkingDir cwd;
  const fs::path dest = cwd.path() / "out";
  fs::create_directories(dest / "taken");  // a folder where the archive has a file
  auto st = unzip(makeZip({{"taken", kUnixFile | 0644, "x"}}), dest.string());
  ASSERT_FALSE(st);
  EXPECT_THAT(st.error().message(), StartsWith("error opening file: "));

  testing::writeText(dest / "plain", "a file where the archive has a folder");
  // dest/taken from the first archive stays; this archive only needs plain to be a folder.
  st = unzip(makeZip({{"plain/inner.txt", kUnixFile | 0644, "x"}}), dest.string());
  ASSERT_FALSE(st);
  EXPECT_THAT(st.error().message(), StartsWith("error creating directory: "));
}

}  // namespace
}  // namespace otx::runner
