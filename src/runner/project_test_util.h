#pragma once
// Helpers for the project-folder tests: a fresh temporary working directory
// per test, and zip archives built in memory with libzip.

#include <gtest/gtest.h>
#include <zip.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/filesystem.h"

namespace otx::runner::testing {

namespace fs = std::filesystem;

// Switches the process into a new empty folder for the test's lifetime, with
// the operating system's filesystem in place.
class TempWorkingDir {
 public:
  TempWorkingDir() : previous_(fs::current_path()) {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("otx-project-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
    path_ = fs::canonical(path_);
    fs::current_path(path_);
    platform::replaceFileSystem(nullptr);
  }
  ~TempWorkingDir() {
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
  }
  TempWorkingDir(const TempWorkingDir&) = delete;
  TempWorkingDir& operator=(const TempWorkingDir&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path previous_;
  fs::path path_;
};

inline std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// The permission bits of `p` itself (a link is not followed); 0 when absent.
inline unsigned modeOf(const fs::path& p) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(p, ec);
  if (ec || !fs::exists(status)) return 0;
  return static_cast<unsigned>(status.permissions()) & 07777;
}

// The Unix file types an archive entry's attributes carry, whatever the
// system the tests run on.
inline constexpr unsigned kUnixTypeMask = 0170000;
inline constexpr unsigned kUnixFile = 0100000;
inline constexpr unsigned kUnixFolder = 0040000;
inline constexpr unsigned kUnixLink = 0120000;

// One entry of a test archive: a name, its Unix type and mode bits (e.g.
// kUnixFile | 0644), and for files and links their content.
struct TestEntry {
  std::string name;
  unsigned mode = kUnixFile | 0644;
  std::string content;
};

// A zip archive in memory holding `entries` in order.
inline std::vector<std::byte> makeZip(const std::vector<TestEntry>& entries) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_source_keep(out);
  zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &err);
  EXPECT_NE(za, nullptr) << zip_error_strerror(&err);
  for (const auto& e : entries) {
    zip_int64_t index;
    if ((e.mode & kUnixTypeMask) == kUnixFolder) {
      index = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      zip_source_t* data = zip_source_buffer(za, e.content.data(), e.content.size(), 0);
      index = zip_file_add(za, e.name.c_str(), data, ZIP_FL_ENC_UTF_8);
      if (index < 0) zip_source_free(data);
    }
    EXPECT_GE(index, 0) << e.name << ": " << zip_strerror(za);
    zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(e.mode) << 16);
  }
  EXPECT_EQ(zip_close(za), 0);

  std::vector<std::byte> bytes;
  zip_stat_t st;
  zip_source_stat(out, &st);
  bytes.resize(st.size);
  zip_source_open(out);
  zip_source_read(out, bytes.data(), bytes.size());
  zip_source_close(out);
  zip_source_free(out);
  zip_error_fini(&err);
  return bytes;
}

// The entries of an archive: name, Unix mode bits and content.
inline std::vector<TestEntry> listZip(std::span<const std::byte> archive) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(archive.data(), archive.size(), 0, &err);
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
  std::vector<TestEntry> entries;
  if (za == nullptr) {
    ADD_FAILURE() << zip_error_strerror(&err);
    zip_source_free(src);
    return entries;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    TestEntry e;
    e.name = zip_get_name(za, index, 0);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(za, index, 0, &system, &attributes);
    e.mode = attributes >> 16;
    if (zip_file_t* f = zip_fopen_index(za, index, 0)) {
      char buf[4096];
      for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;) e.content.append(buf, static_cast<size_t>(n));
      zip_fclose(f);
    }
    entries.push_back(std::move(e));
  }
  zip_discard(za);
  zip_error_fini(&err);
  return entries;
}

}  // namespace otx::runner::testing
