/*
 * Holds the process-wide FileSystem behind a mutex and cleans path texts lexically; holder() makes
 * the operating system's instance on first use, and joinPath() leaves all normalising to
 * cleanPath().
 */
#include "platform/filesystem.h"

#include <mutex>
#include <utility>
#include <vector>

namespace otx::platform {

const Error kNotExist("file does not exist");

namespace {

std::mutex& holderMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<FileSystem>& holder() {
  static std::shared_ptr<FileSystem> fs = makeOsFileSystem();
  return fs;
}

}  // namespace

std::shared_ptr<FileSystem> fileSystem() {
  std::lock_guard lock(holderMutex());
  return holder();
}

// Swaps under the lock and hands back the previous instance; callers that already took a copy from
// fileSystem() keep using that one.
std::shared_ptr<FileSystem> replaceFileSystem(std::shared_ptr<FileSystem> fs) {
  std::lock_guard lock(holderMutex());
  if (!fs) fs = makeOsFileSystem();
  return std::exchange(holder(), std::move(fs));
}

std::string cleanPath(std::string_view path) {
  const char sep = pathSeparator();
  auto isSep = [sep](char c) { return c == sep || c == '/'; };
  const bool rooted = !path.empty() && isSep(path.front());

  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && isSep(path[i])) ++i;
    std::size_t start = i;
    while (i < path.size() && !isSep(path[i])) ++i;
    std::string_view part = path.substr(start, i - start);
    if (part.empty() || part == ".") continue;
    // ".." pops a named part; with nothing to pop it is kept on a relative path ("../../a" stays)
    // and dropped on a rooted one ("/../x" becomes "/x").
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }

  // Only a relative path can end up with no parts; "/" alone keeps its separator.
  if (!rooted && parts.empty()) return std::string(1, '.');
  std::string out;
  out.reserve(path.size());
  if (rooted) out += sep;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += sep;
    out += parts[k];
  }
  return out;
}

std::string joinPath(std::string_view base, std::string_view rel) {
  if (base.empty()) return cleanPath(rel);
  if (rel.empty()) return cleanPath(base);
  std::string joined;
  joined.reserve(base.size() + 1 + rel.size());
  joined += base;
  joined += pathSeparator();
  joined += rel;
  return cleanPath(joined);
}

}  // namespace otx::platform
