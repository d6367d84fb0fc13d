/*
 * Implements the in-memory FileSystem for tests: every call looks up nodes_ by exact path text,
 * and open() hands out a MemoryInputFile holding its own copy of the content, so later writes do
 * not change what an open reader sees. Errors for absent paths come from missing(), which wraps
 * kNotExist as the operating system's version does.
 */
#include "platform/filesystem_memory.h"

#include <algorithm>
#include <cstring>

namespace otx::platform {

namespace {

class MemoryInputFile final : public InputFile {
 public:
  MemoryInputFile(std::string data, std::optional<Error> readError)
      : data_(std::move(data)), readError_(std::move(readError)) {}

  // Every read fails while an error is set, even the first; otherwise pos_ never passes
  // data_.size(), so the subtraction cannot wrap, and a read at the end returns 0.
  Result<std::size_t> read(std::span<std::byte> buf) override {
    if (readError_) return fail(*readError_);
    std::size_t n = std::min(buf.size(), data_.size() - pos_);
    if (n > 0) std::memcpy(buf.data(), data_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  std::string data_;
  std::size_t pos_ = 0;
  std::optional<Error> readError_;
};

Error missing(std::string_view op, const std::string& path) {
  return Error::wrap(std::string(op) + " " + path, kNotExist);
}

}  // namespace

void MemoryFileSystem::addFile(const std::string& path, std::string data, std::uint32_t mode) {
  // Replaces whatever node is at `path`, a folder included, unlike writeFile().
  nodes_[path] = Node{FileKind::kRegular, mode, std::move(data)};
}

void MemoryFileSystem::addDirectory(const std::string& path, std::uint32_t mode) {
  nodes_[path] = Node{FileKind::kDirectory, mode, {}};
}

// The path stays in failingReads_ after writeFile() or remove(), so a file rewritten there still
// fails its reads.
void MemoryFileSystem::failReads(const std::string& path) { failingReads_.insert(path); }

std::optional<std::string> MemoryFileSystem::content(const std::string& path) const {
  auto it = nodes_.find(path);
  if (it == nodes_.end() || it->second.kind != FileKind::kRegular) return std::nullopt;
  return it->second.data;
}

std::optional<FileInfo> MemoryFileSystem::info(const std::string& path) const {
  auto it = nodes_.find(path);
  if (it == nodes_.end()) return std::nullopt;
  // A folder reports size 0 since its data stays empty.
  return FileInfo{it->second.kind, it->second.mode, it->second.data.size()};
}

Result<FileInfo> MemoryFileSystem::stat(const std::string& path) {
  if (auto found = info(path)) return *found;
  return fail(missing("stat", path));
}

Result<std::unique_ptr<InputFile>> MemoryFileSystem::open(const std::string& path) {
  auto it = nodes_.find(path);
  if (it == nodes_.end()) return fail(missing("open", path));
  std::optional<Error> readError;
  // A folder opens but its reads fail; the failReads() error is assigned second, so it wins when
  // both apply.
  if (it->second.kind == FileKind::kDirectory) readError = Error("read " + path + ": is a directory");
  if (failingReads_.contains(path)) readError = Error("read " + path + ": input/output error");
  return std::unique_ptr<InputFile>(std::make_unique<MemoryInputFile>(it->second.data, readError));
}

Status MemoryFileSystem::writeFile(const std::string& path, std::string_view data, std::uint32_t mode) {
  auto it = nodes_.find(path);
  if (it != nodes_.end() && it->second.kind == FileKind::kDirectory) {
    return fail(Error("open " + path + ": is a directory"));
  }
  nodes_[path] = Node{FileKind::kRegular, mode, std::string(data)};
  return {};
}

Status MemoryFileSystem::remove(const std::string& path) {
  auto it = nodes_.find(path);
  if (it == nodes_.end()) return fail(missing("remove", path));
  nodes_.erase(it);
  return {};
}

}  // namespace otx::platform
