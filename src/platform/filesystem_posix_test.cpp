// What the file helpers do with what an attacker or an unlucky operator puts
// in a file's place: links, FIFOs, devices, folders, foreign modes.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "platform/filesystem.h"

namespace otx::platform {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder under the system temp directory, named from two random numbers,
// holding a file "outside" whose text later shows that nothing wrote through a link to it.
class PosixFileTest : public ::testing::Test {
 protected:
  PosixFileTest() {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("otx-fsp-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
    std::ofstream(at("outside")) << "outside";
  }
  // Removal ignores errors, so teardown itself never throws.
  ~PosixFileTest() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string at(const std::string& rel) const { return (dir_ / rel).string(); }
  std::string outside() const {
    std::ifstream in(at("outside"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Puts one kind of planted thing at `name`.
  void plant(const std::string& kind, const std::string& name) {
    // Unknown kinds plant nothing; the dangling link points at a name never created, so a write
    // through it would make that file appear.
    if (kind == "dangling link") fs::create_symlink(at("missing-target"), at(name));
    if (kind == "link to a file") fs::create_symlink(at("outside"), at(name));
    if (kind == "fifo") {
      ASSERT_EQ(::mkfifo(at(name).c_str(), 0600), 0);
    }
    if (kind == "folder") fs::create_directory(at(name));
    // A link to /dev/zero would feed an endless read if it were followed and read.
    if (kind == "link to the zero device") fs::create_symlink("/dev/zero", at(name));
  }

  fs::path dir_;
};

TEST_F(PosixFileTest, ReadingRefusesEverythingButASmallRegularFile) {
  for (const char* kind : {"fifo", "folder", "link to the zero device"}) {
    SCOPED_TRACE(kind);
    const std::string name = std::string("in-") + kind;
    plant(kind, name);
    auto read = readFile(at(name), kDocumentFileLimit);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().message().find("not a regular file"), std::string::npos) << read.error().message();
    EXPECT_FALSE(makeOsFileSystem()->open(at(name))) << "the digest reader refuses it too";
  }
  // 5000 bytes exceed kSmallFileLimit (4096) but fit kDocumentFileLimit, so the same file is
  // refused by the first read and read whole by the second.
  std::ofstream(at("big")) << std::string(5000, 'x');
  auto big = readFile(at("big"), kSmallFileLimit);
  ASSERT_FALSE(big);
  EXPECT_NE(big.error().message().find("larger than 4096 bytes"), std::string::npos);
  EXPECT_EQ(readFile(at("big"), kDocumentFileLimit).value().size(), 5000u);
}

TEST_F(PosixFileTest, PrivateFilesMustBeOursAndWritableByNobodyElse) {
  std::ofstream(at(".env")) << "A=1\n";
  ASSERT_EQ(::chmod(at(".env").c_str(), 0644), 0);
  EXPECT_EQ(readPrivateFile(at(".env"), kSettingsFileLimit).value(), "A=1\n");
  // 0664 adds group write and 0646 adds other write; each hits the 022 mask, and the message shows
  // the mode as four octal digits.
  for (mode_t mode : {0664, 0646}) {
    ASSERT_EQ(::chmod(at(".env").c_str(), mode), 0);
    auto refused = readPrivateFile(at(".env"), kSettingsFileLimit);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message().find("refusing " + at(".env")), std::string::npos);
    char shown[16];
    std::snprintf(shown, sizeof shown, "mode %04o", static_cast<unsigned>(mode));
    EXPECT_NE(refused.error().message().find(shown), std::string::npos) << refused.error().message();
  }
}

TEST_F(PosixFileTest, NewFilesAreNeverCreatedThroughAPlantedThing) {
  const mode_t previous = ::umask(0);
  // Each planted thing must be refused by the exclusive create, the append opener and
  // FileSystem::writeFile alike.
  for (const char* kind : {"dangling link", "link to a file", "fifo", "folder"}) {
    SCOPED_TRACE(kind);
    const std::string name = std::string("new-") + kind;
    plant(kind, name);
    EXPECT_FALSE(createNewFile(at(name), 0600));
    EXPECT_FALSE(openForAppend(at(name), 0600));
    EXPECT_FALSE(makeOsFileSystem()->writeFile(at(name), "x", 0600)) << "the inventory's writer";
  }
  ::umask(previous);
  // The link target keeps its text, so nothing was written through "link to a file".
  EXPECT_EQ(outside(), "outside");
  EXPECT_FALSE(fs::exists(at("missing-target"))) << "a dangling link's target is never created";

  ::umask(0);
  auto created = openForAppend(at("log"), 0600);
  ::umask(previous);
  ASSERT_TRUE(created);
  ASSERT_TRUE((*created)->write(std::as_bytes(std::span("a\n", 2))));
  ASSERT_TRUE((*created)->close());
  // The second call finds the file present and owned by the running user, so it appends instead of
  // creating; the content then holds both lines.
  auto again = openForAppend(at("log"), 0600);
  ASSERT_TRUE(again) << "our own file is appended to";
  ASSERT_TRUE((*again)->write(std::as_bytes(std::span("b\n", 2))));
  ASSERT_TRUE((*again)->close());
  EXPECT_EQ(readFile(at("log"), kSmallFileLimit).value(), "a\nb\n");
  struct stat st {};
  ASSERT_EQ(::stat(at("log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "the mode is exact whatever the umask";
}

TEST_F(PosixFileTest, FoldersGetExactModesAndTreesAreListedWithoutFollowingLinks) {
  const mode_t previous = ::umask(0);
  ASSERT_TRUE(makePrivateDirectory(at("p"), 0755));
  // Creates p/a and p/a/b below the already made p.
  ASSERT_TRUE(makeDirectories(at("p/a/b"), 0755));
  ::umask(077);
  // Under umask 077, 0755 would lose the group and other bits; byPath["c"] then shows setMode()
  // restored them.
  ASSERT_TRUE(makeDirectories(at("p/c"), 0755));
  ::umask(previous);
  std::ofstream(at("p/a/f")) << "x";
  fs::create_symlink(at("outside"), at("p/a/link"));

  auto tree = listTree(at("p"));
  ASSERT_TRUE(tree) << tree.error().message();
  std::map<std::string, TreeEntry> byPath;
  for (const auto& e : *tree) byPath[e.path] = e;
  // Five entries: a, a/b, a/f, a/link and c; the link is listed as itself, not as the file it
  // points to.
  ASSERT_EQ(byPath.size(), 5u);
  EXPECT_EQ(byPath["a"].kind, FileKind::kDirectory);
  EXPECT_EQ(byPath["a"].mode, 0755u);
  EXPECT_EQ(byPath["c"].mode, 0755u);
  EXPECT_EQ(byPath["a/b"].kind, FileKind::kDirectory);
  EXPECT_EQ(byPath["a/f"].kind, FileKind::kRegular);
  EXPECT_EQ(byPath["a/link"].kind, FileKind::kSymlink);
  EXPECT_TRUE(byPath["a/f"].ownedByUs);

  // q is a link to p, so listTree refuses it at the open instead of listing p through it.
  fs::create_directory_symlink(at("p"), at("q"));
  auto viaLink = listTree(at("q"));
  ASSERT_FALSE(viaLink);
  EXPECT_NE(viaLink.error().message().find("not a real folder"), std::string::npos);
}

}  // namespace
}  // namespace otx::platform
