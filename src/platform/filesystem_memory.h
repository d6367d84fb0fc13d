#pragma once
// A FileSystem held in memory, for tests: files and folders in a map keyed by
// path text, exactly as given (no cleaning, no parent checks). Reads of a file
// can be made to fail to exercise error paths. Safe to use from one thread.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/filesystem.h"

namespace otx::platform {

class MemoryFileSystem final : public FileSystem {
 public:
  void addFile(const std::string& path, std::string data, std::uint32_t mode = 0644);
  void addDirectory(const std::string& path, std::uint32_t mode = 0755);
  // Opening `path` succeeds but every read of it fails.
  void failReads(const std::string& path);

  // The content of a file, or nullopt when there is no file at `path`.
  std::optional<std::string> content(const std::string& path) const;
  std::optional<FileInfo> info(const std::string& path) const;

  Result<FileInfo> stat(const std::string& path) override;
  Result<std::unique_ptr<InputFile>> open(const std::string& path) override;
  Status writeFile(const std::string& path, std::string_view data, std::uint32_t mode) override;
  Status remove(const std::string& path) override;

 private:
  struct Node {
    FileKind kind = FileKind::kRegular;
    std::uint32_t mode = 0644;
    std::string data;
  };
  std::map<std::string, Node> nodes_;
  std::set<std::string> failingReads_;
};

}  // namespace otx::platform
