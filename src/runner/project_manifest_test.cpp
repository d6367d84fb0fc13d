/*
 * Exercises the manifest code against an in-memory filesystem: streamed digests and their error
 * texts, a parameterised check of a folder "/f" that is built to match a two-entry manifest and
 * then changed one way per case, the errors a validation returns for an unreadable file or a
 * malformed manifest, and the carried manifest compared with the project archive's file entries.
 * Paths into "/f" go through inF, so they match the paths validateAgainstManifest builds with any
 * platform's separator.
 */
#include "runner/project_manifest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "base/sha256.h"
#include "platform/filesystem_memory.h"
#include "runner/embedded_assets.h"
#include "runner/project_test_util.h"

namespace otx::runner {
namespace {

using ::testing::StartsWith;

constexpr const char* kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char* kEmpty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(ProjectManifest, DigestIsLowerCaseHexOfTheWholeStream) {
  platform::MemoryFileSystem fs;
  fs.addFile("/p/abc", "abc");
  fs.addFile("/p/empty", "");
  // Larger than one read chunk, so the digest spans several reads.
  std::string big(300 * 1024 + 7, '\0');
  // Each byte depends on its index, so a chunk that is read twice, dropped or misplaced changes
  // the digest; 307207 bytes take two full 131072-byte reads and a last one of 45063.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + 7);
  fs.addFile("/p/big", big);

  EXPECT_EQ(calculateSha256(fs, "/p/abc").value(), kAbc);
  EXPECT_EQ(calculateSha256(fs, "/p/empty").value(), kEmpty);
  EXPECT_EQ(calculateSha256(fs, "/p/big").value(), sha256Hex(big));
}

TEST(ProjectManifest, DigestErrorsNameTheFile) {
  platform::MemoryFileSystem fs;
  fs.addFile("/p/unreadable", "x");
  // The open succeeds and the read fails, so this reaches the second error text rather than the
  // first.
  fs.failReads("/p/unreadable");

  auto missing = calculateSha256(fs, "/p/missing");
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error().message(), StartsWith("failed to open file /p/missing: "));
  // The wrapped error keeps its cause, so callers can still tell a missing file from other
  // failures.
  EXPECT_TRUE(isError(missing.error(), platform::kNotExist));

  auto unreadable = calculateSha256(fs, "/p/unreadable");
  ASSERT_FALSE(unreadable);
  EXPECT_THAT(unreadable.error().message(), StartsWith("failed to copy file contents to hash /p/unreadable: "));
}

// A path inside the folder "/f", spelled the way the check builds it on this
// platform (with its own separator between the folder and the entry).
std::string inF(std::string_view relative) {
  std::string path = "/f";
  path += platform::pathSeparator();
  // For "tasks/abc.sh" this gives "/f/tasks/abc.sh" where the separator is '/', and the same path
  // with '\' in both places where it is not.
  for (char c : relative) path += c == '/' ? platform::pathSeparator() : c;
  return path;
}

constexpr const char* kManifest = R"({"files": [
  {"path": "VERSION", "hash": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
  {"path": "tasks/abc.sh", "hash": "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}
]})";

// A folder "/f" matching kManifest, changed by each case.
struct ValidationCase {
  const char* name;
  std::function<void(platform::MemoryFileSystem&)> change;
  bool valid;
  // Lets gtest show the case name in failure messages instead of the struct's bytes.
  friend void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }
};

class ProjectManifestValidationTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ProjectManifestValidationTest, FolderAgainstManifest) {
  platform::MemoryFileSystem fs;
  fs.addDirectory("/f");
  fs.addFile(inF("VERSION"), "");
  fs.addFile(inF("tasks/abc.sh"), "abc", 0755);
  // Applied after the matching folder is built, so each case differs from AllMatch by one change.
  GetParam().change(fs);

  auto valid = validateAgainstManifest(fs, "/f", kManifest);
  // Every case here comes back as an answer, never an error: a missing, changed or replaced file
  // makes the folder invalid rather than failing the check.
  ASSERT_TRUE(valid) << valid.error().message();
  EXPECT_EQ(*valid, GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectManifestValidationTest,
    ::testing::Values(
        ValidationCase{"AllMatch", [](platform::MemoryFileSystem&) {}, true},
        ValidationCase{"ExtraFileIgnored",
                       [](platform::MemoryFileSystem& fs) { fs.addFile(inF("inventory.yaml"), "---\n", 0600); }, true},
        ValidationCase{"LastFileMissing",
                       [](platform::MemoryFileSystem& fs) { ASSERT_TRUE(fs.remove(inF("tasks/abc.sh"))); }, false},
        ValidationCase{"ContentChanged",
                       [](platform::MemoryFileSystem& fs) { fs.addFile(inF("tasks/abc.sh"), "abd", 0755); }, false},
        ValidationCase{"DirectoryInPlaceOfFile",
                       [](platform::MemoryFileSystem& fs) { fs.addDirectory(inF("tasks/abc.sh")); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectManifest, ValidationErrors) {
  platform::MemoryFileSystem fs;
  fs.addFile(inF("VERSION"), "");
  fs.addFile(inF("tasks/abc.sh"), "abc");
  fs.failReads(inF("tasks/abc.sh"));

  auto unreadable = validateAgainstManifest(fs, "/f", kManifest);
  ASSERT_FALSE(unreadable);
  EXPECT_THAT(unreadable.error().message(),
              StartsWith("error calculating hash for " + inF("tasks/abc.sh") + ": failed to copy file contents to hash "));

  // Unparsable text, a "files" that is not a list, an entry without "hash" and a document without
  // "files" each reach a different failure in decodeManifest.
  for (const char* bad : {"not json", R"({"files": 3})", R"({"files": [{"path": "VERSION"}]})", "{}"}) {
    auto decoded = validateAgainstManifest(fs, "/f", bad);
    ASSERT_FALSE(decoded) << bad;
    EXPECT_THAT(decoded.error().message(), StartsWith("error decoding manifest:: ")) << bad;
  }
}

TEST(ProjectManifest, CarriedManifestListsEveryArchiveFileInPathOrder) {
  auto manifest = decodeManifest(manifestJson());
  ASSERT_TRUE(manifest) << manifest.error().message();

  std::set<std::string> archiveFiles;
  for (const auto& e : testing::listZip(projectArchive())) {
    // Names ending in '/' are folder entries, which the manifest does not list.
    if (!e.name.ends_with('/')) archiveFiles.insert(e.name);
  }
  std::set<std::string> listed;
  std::string previous;
  for (const auto& f : manifest->files) {
    // previous starts empty, and strict ordering also rejects a path listed twice.
    EXPECT_LT(previous, f.path) << "path order";
    previous = f.path;
    listed.insert(f.path);
    EXPECT_EQ(f.hash.size(), 64u) << f.path;
    EXPECT_EQ(f.hash.find_first_not_of("0123456789abcdef"), std::string::npos) << f.path;
  }
  EXPECT_EQ(listed, archiveFiles);
  EXPECT_TRUE(listed.contains("tasks/install_module.sh"));
  EXPECT_FALSE(listed.contains("inventory.yaml"));
}

}  // namespace
}  // namespace otx::runner
