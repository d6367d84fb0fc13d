/*
 * Tests sha256Hex() against known digests and sha256File() against files written into a fresh
 * temporary directory, including both of its error messages. The TempDir fixture names the
 * directory after the run's random seed and the test's name, and removes it after each test.
 */
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace otx {
namespace {

namespace fs = std::filesystem;

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("otx_sha256_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST(Sha256, KnownDigestsOfBytes) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256Hex(std::string("a\0b", 3)),
            "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138")
      << "embedded NUL bytes are hashed";
}

using Sha256File = TempDir;

// One million 'a' spans many 64 KiB chunks, with a partial last chunk.
TEST_F(Sha256File, StreamsLargeFile) {
  // 1,000,000 bytes are 15 full 65,536-byte chunks and a last one of 16,960.
  const fs::path path = dir_ / "big.bin";
  // The temporary stream is destroyed at the end of this statement, and so is flushed and closed
  // before sha256File() opens the file.
  std::ofstream(path, std::ios::binary) << std::string(1'000'000, 'a');
  auto digest = sha256File(path);
  ASSERT_TRUE(digest.has_value()) << digest.error().message();
  EXPECT_EQ(*digest, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");

  // Exactly one chunk: the first fread fills the buffer, so the loop reads again, gets 0 and
  // stops.
  const fs::path exact = dir_ / "exact.bin";
  const std::string chunk(64 * 1024, '\x7f');
  std::ofstream(exact, std::ios::binary) << chunk;
  EXPECT_EQ(sha256File(exact).value(), sha256Hex(chunk));
}

TEST_F(Sha256File, ReportsOpenAndReadFailures) {
  const fs::path missing = dir_ / "missing.txt";
  auto r = sha256File(missing);
  ASSERT_FALSE(r.has_value());
  EXPECT_TRUE(r.error().message().starts_with("failed to open file " + missing.string() + ": "))
      << r.error().message();

  // A directory is expected to fail on reading, which gives the second message rather than the
  // open failure.
  auto d = sha256File(dir_);
  ASSERT_FALSE(d.has_value());
  EXPECT_TRUE(d.error().message().starts_with("failed to copy file contents to hash " +
                                              dir_.string() + ": "))
      << d.error().message();
}

}  // namespace
}  // namespace otx
