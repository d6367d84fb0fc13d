/*
 * Tests the .SProject check and repair, each in a fresh TempWorkingDir, so the folder path is the
 * working directory plus .SProject. Three SProjectPather fakes steer the path: the real
 * working-directory lookup, one that always fails, and one with a fixed path. Most tests run
 * check() once to build a whole folder, damage it on disk, and run check() again. They then
 * confirm with validateAgainstManifest and the VERSION text that the folder is valid, whether it
 * was rebuilt or kept.
 */
#include "runner/project_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "runner/embedded_assets.h"
#include "runner/project_manifest.h"
#include "runner/project_test_util.h"

namespace otx::runner {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::TempWorkingDir;
namespace fs = std::filesystem;

class WorkingDirPather final : public SProjectPather {
 public:
  Result<std::string> sProjectPath() const override { return runner::sProjectPath(); }
};

class FailingPather final : public SProjectPather {
 public:
  // Its fixed text lets tests see the wrap the path lookup adds: "error getting Sarvik project
  // path: no working directory".
  Result<std::string> sProjectPath() const override { return fail("no working directory"); }
};

class FixedPather final : public SProjectPather {
 public:
  // Points the check at any path, here one whose parent folder does not exist.
  explicit FixedPather(std::string path) : path_(std::move(path)) {}
  Result<std::string> sProjectPath() const override { return path_; }

 private:
  std::string path_;
};

class ProjectFolderTest : public ::testing::Test {
 protected:
  fs::path folder() const { return cwd_.path() / ".SProject"; }
  Status check() const { return checkSarvikProject(pather_); }
  // Turns both a validation error and a false verdict into false. It says only whether the folder
  // matches the carried manifest, not why it fails.
  bool valid() const {
    auto v = validateAgainstManifest(*platform::fileSystem(), folder().string(), manifestJson());
    return v && *v;
  }

  TempWorkingDir cwd_;
  WorkingDirPather pather_;
};

TEST_F(ProjectFolderTest, PathIsTheWorkingDirectoryPlusTheHiddenFolder) {
  auto path = sProjectPath();
  ASSERT_TRUE(path) << path.error().message();
  EXPECT_EQ(*path, folder().string());
}

TEST_F(ProjectFolderTest, MissingFolderIsCreatedWithEveryArchiveEntry) {
  ASSERT_FALSE(fs::exists(folder()));
  auto st = check();
  ASSERT_TRUE(st) << st.error().message();

  const auto entries = testing::listZip(projectArchive());
  ASSERT_FALSE(entries.empty());
  // Every entry of the carried archive is compared. Names ending in a slash must be folders; files
  // must match their content and the permission bits of their entry mode (mode & 0777 drops the
  // type bits).
  for (const auto& e : entries) {
    const fs::path p = folder() / e.name;
    SCOPED_TRACE(e.name);
    if (e.name.ends_with('/')) {
      EXPECT_TRUE(fs::is_directory(p));
    } else {
      ASSERT_TRUE(fs::is_regular_file(p));
      EXPECT_EQ(testing::readText(p), e.content);
      EXPECT_EQ(testing::modeOf(p), e.mode & 0777);
    }
  }
  EXPECT_EQ(testing::readText(folder() / "VERSION"), "1.1.19\n");
  // Spot check that an executable task kept its execute bits after unpacking.
  EXPECT_EQ(testing::modeOf(folder() / "tasks/install_module.sh"), 0755u);
  EXPECT_TRUE(valid());
}

// Each case damages (or not) a valid folder, writes the inventory file (the
// one entry allowed beside the manifest's) into it, and checks again: a
// re-created folder has lost the inventory and is valid again.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> damage;
  // Whether the second check should have rebuilt the folder. The test reads this from whether
  // inventory.yaml survived, since a rebuild unpacks only archive entries.
  bool recreated;
  friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

class ProjectFolderRepairTest : public ProjectFolderTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ProjectFolderRepairTest, DamagedFoldersAreRecreatedOthersKept) {
  ASSERT_TRUE(check());
  // Written before the damage, so in the Untouched case it is the only extra entry and must be
  // tolerated.
  testing::writeText(folder() / "inventory.yaml", "---\n");
  GetParam().damage(folder());

  auto st = check();
  ASSERT_TRUE(st) << st.error().message();
  EXPECT_EQ(!fs::exists(folder() / "inventory.yaml"), GetParam().recreated);
  // A rebuild renames .SProject.partial into place, so none may remain.
  EXPECT_FALSE(fs::exists(cwd_.path() / ".SProject.partial"));
  EXPECT_TRUE(valid());
  EXPECT_EQ(testing::readText(folder() / "VERSION"), "1.1.19\n");
}

// The cases cover each rule of the check. They add extra files or folders, remove VERSION or a
// manifest file, and add group or others write bits on a file, a subfolder or the root. They also
// put a link where a folder belongs, change the VERSION text even by its final line break, change
// one task bit, and put a folder where a file belongs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectFolderRepairTest,
    ::testing::Values(
        DamageCase{"Untouched", [](const fs::path&) {}, false},
        DamageCase{"ExtraPlan", [](const fs::path& f) { testing::writeText(f / "plans/evil.plan", "x"); }, true},
        DamageCase{"ExtraModule", [](const fs::path& f) { fs::create_directory(f / ".modules/evil"); }, true},
        DamageCase{"VersionMissing", [](const fs::path& f) { fs::remove(f / "VERSION"); }, true},
        DamageCase{"TaskWritableByOthers",
                   [](const fs::path& f) {
                     fs::permissions(f / "tasks/download.sh", fs::perms::others_write, fs::perm_options::add);
                   },
                   true},
        DamageCase{"ProjectFolderWritableByOthers",
                   [](const fs::path& f) { fs::permissions(f, fs::perms::others_write, fs::perm_options::add); },
                   true},
        DamageCase{"FolderWritableByGroup",
                   [](const fs::path& f) {
                     fs::permissions(f / "plans", fs::perms::group_write, fs::perm_options::add);
                   },
                   true},
        DamageCase{"SubfolderReplacedByALinkToACopy",
                   [](const fs::path& f) {
                     // The copy keeps the same content, so only the link's kind differs from a
                     // whole folder.
                     const fs::path copy = f.parent_path() / "copy-of-plans";
                     fs::copy(f / "plans", copy, fs::copy_options::recursive);
                     fs::remove_all(f / "plans");
                     fs::create_directory_symlink(copy, f / "plans");
                   },
                   true},
        DamageCase{"OtherVersion", [](const fs::path& f) { testing::writeText(f / "VERSION", "1.1.18\n"); }, true},
        DamageCase{"VersionWithoutLineBreak",
                   [](const fs::path& f) { testing::writeText(f / "VERSION", "1.1.19"); }, true},
        DamageCase{"OneByteChangedInTask",
                   [](const fs::path& f) {
                     const fs::path p = f / "tasks/install_module.sh";
                     std::string text = testing::readText(p);
                     // Flipping the lowest bit of a middle byte keeps the size, so only the digest
                     // comparison can notice.
                     text[text.size() / 2] ^= 0x01;
                     testing::writeText(p, text);
                   },
                   true},
        DamageCase{"ManifestFileMissing",
                   [](const fs::path& f) { fs::remove(f / "plans/get_infra_summary.plan"); }, true},
        DamageCase{"FileReplacedByDirectory",
                   [](const fs::path& f) {
                     const fs::path p = f / "tasks/download.sh";
                     fs::remove(p);
                     fs::create_directory(p);
                   },
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole folder moves elsewhere and a link takes its place. The check must leave a real folder
// at .SProject and must not delete the files behind the link.
TEST_F(ProjectFolderTest, FolderReplacedByALinkIsRebuiltAndTheLinkedCopyUntouched) {
  ASSERT_TRUE(check());
  const fs::path copy = cwd_.path() / "elsewhere";
  fs::rename(folder(), copy);
  fs::create_directory_symlink(copy, folder());

  ASSERT_TRUE(check());
  EXPECT_FALSE(fs::is_symlink(folder()));
  EXPECT_TRUE(fs::is_directory(folder()));
  EXPECT_TRUE(valid());
  EXPECT_TRUE(fs::exists(copy / "VERSION")) << "the link's target is not ours to delete";
}

// The leftover partial folder holds a half-written module and must be gone after the check. The
// rebuilt folder and its subfolders get 0755 whatever the process umask.
TEST_F(ProjectFolderTest, ALeftoverPartialFolderIsRemovedAndFoldersGetFixedModes) {
  fs::create_directories(cwd_.path() / ".SProject.partial/.modules");
  testing::writeText(cwd_.path() / ".SProject.partial/.modules/half", "x");
  ASSERT_TRUE(check());
  EXPECT_FALSE(fs::exists(cwd_.path() / ".SProject.partial"));
  EXPECT_EQ(testing::modeOf(folder()), 0755u);
  EXPECT_EQ(testing::modeOf(folder() / "plans"), 0755u);
}

TEST_F(ProjectFolderTest, FailuresNameTheFailingStep) {
  FailingPather failing;
  auto st = checkSarvikProject(failing);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().message(), "error getting Sarvik project path: no working directory");

  // A file where the folder belongs is not a folder of ours: rebuilt.
  testing::writeText(folder(), "not a folder");
  ASSERT_TRUE(check());
  EXPECT_TRUE(valid());

  // A folder whose parent is missing cannot be created.
  FixedPather orphan((cwd_.path() / "missing" / ".SProject").string());
  // Deleting the missing partial folder succeeds, but creating it under a missing parent fails, so
  // the rebuild stops at its create step.
  st = checkSarvikProject(orphan);
  ASSERT_FALSE(st);
  EXPECT_THAT(st.error().message(), StartsWith("error creating project folder: "));
}

TEST_F(ProjectFolderTest, InitialiseWrapsTheCheckersError) {
  struct Checker final : SarvikProjectChecker {
    Status checkSarvikProject() const override { return fail("disk full"); }
  };
  struct Passing final : SarvikProjectChecker {
    Status checkSarvikProject() const override { return {}; }
  };
  // initialise only prefixes the checker's own message; a passing checker gives an empty Status.
  auto st = initialise(Checker{});
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().message(), "error checking Sarvik project: disk full");
  EXPECT_TRUE(initialise(Passing{}));
}

TEST_F(ProjectFolderTest, ExistenceFollowsTheStatusQueryOnly) {
  auto exists = projectExists(pather_);
  ASSERT_TRUE(exists);
  EXPECT_FALSE(*exists);
  // An empty folder is enough for true, since only the status query counts, not the content.
  fs::create_directory(folder());
  exists = projectExists(pather_);
  ASSERT_TRUE(exists);
  EXPECT_TRUE(*exists);

  EXPECT_TRUE(projectDelete(pather_));
  EXPECT_FALSE(fs::exists(folder()));
  EXPECT_TRUE(projectDelete(pather_)) << "deleting a folder that is gone succeeds";

  FailingPather failing;
  // A path lookup failure comes back as an error, not as false.
  auto failed = projectExists(failing);
  ASSERT_FALSE(failed);
  EXPECT_THAT(failed.error().message(), HasSubstr("error getting Sarvik project path: "));
}

}  // namespace
}  // namespace otx::runner
