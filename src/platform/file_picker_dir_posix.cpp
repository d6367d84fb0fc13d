/*
 * Lists one folder for the file picker on POSIX systems and finds the home folder. readFolder
 * reads the folder's names with readdir and examines each entry with lstat, so a link describes
 * itself. For links only, resolveLink then follows the link to fill in the target fields.
 * homeDirectory prefers $HOME and falls back to the password entry of the effective user.
 */
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/env.h"
#include "platform/file_picker_dir.h"

namespace otx::platform {
namespace {

// The mode comes from lstat, so a link is reported as kLink instead of the kind of its target.
EntryKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::kFile;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  if (S_ISLNK(mode)) return EntryKind::kLink;
  if (S_ISFIFO(mode)) return EntryKind::kPipe;
  if (S_ISSOCK(mode)) return EntryKind::kSocket;
  if (S_ISCHR(mode)) return EntryKind::kCharDevice;
  if (S_ISBLK(mode)) return EntryKind::kBlockDevice;
  return EntryKind::kOther;
}

std::string linkText(const std::string& path) {
  std::string buf(PATH_MAX, '\0');
  // readlink does not add a terminator and returns the byte count, so the buffer is cut to that
  // count; on failure the text is empty.
  const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
  if (n < 0) return {};
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

// Where the link leads once every link on the way is followed; the stat of
// that target tells whether it can be browsed into.
void resolveLink(const std::string& path, FolderEntry& entry) {
  struct stat target {};
  // stat follows every link, so a dangling link or a loop, which fails with ELOOP, leaves
  // targetKnown false and both opensAs flags false.
  entry.targetKnown = ::stat(path.c_str(), &target) == 0;
  entry.opensAsFolder = entry.targetKnown && S_ISDIR(target.st_mode);
  entry.opensAsFile = entry.targetKnown && S_ISREG(target.st_mode);
  // With a null buffer, realpath allocates its result, and the unique_ptr frees it.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  // When resolution fails, the raw link text is shown instead; a dangling link to "missing" shows
  // "missing".
  entry.linkTarget = resolved ? std::string(resolved.get()) : linkText(path);
}

struct CloseDir {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

Result<std::vector<FolderEntry>> readFolder(const std::string& folder) {
  // The DIR stream is closed by CloseDir on every return path, including the error returns inside
  // the loop.
  std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
  if (!dir) return fail(Error("read " + folder + ": " + std::strerror(errno)));
  std::vector<FolderEntry> out;
  // A trailing slash is not doubled: "/" gives "/name" and "/tmp" gives "/tmp/name".
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (;;) {
    // readdir returns null both at the end and on error, so errno is cleared first to tell the two
    // apart.
    errno = 0;
    const dirent* d = ::readdir(dir.get());
    if (d == nullptr) {
      if (errno != 0) return fail(Error("read " + folder + ": " + std::strerror(errno)));
      break;
    }
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = prefix + name;
    struct stat st {};
    // An entry that fails lstat, typically one removed since readdir listed it, is skipped instead
    // of failing the listing.
    if (::lstat(path.c_str(), &st) != 0) continue;
    FolderEntry entry;
    entry.name = name;
    entry.kind = kindOf(st.st_mode);
    // The mask keeps the permission bits together with setuid, setgid and sticky, and drops the
    // file type bits.
    entry.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
    entry.size = static_cast<std::uint64_t>(st.st_size);
    entry.opensAsFolder = entry.kind == EntryKind::kFolder;
    entry.opensAsFile = entry.kind == EntryKind::kFile;
    if (entry.kind == EntryKind::kLink) resolveLink(path, entry);
    out.push_back(std::move(entry));
  }
  return out;
}

std::optional<std::string> homeDirectory() {
  if (auto home = getEnv("HOME"); home && !home->empty()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may return -1 when it has no limit to report, and the buffer then falls back to 16384
  // bytes.
  std::string buf(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  passwd pw{};
  passwd* found = nullptr;
  // The account is looked up by effective user id, and an empty home field counts as unknown.
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] != '\0') {
    return std::string(found->pw_dir);
  }
  return std::nullopt;
}

}  // namespace otx::platform
