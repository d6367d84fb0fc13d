/*
 * Implements the atomic write on POSIX. The data goes to a mkostemp file beside the target, which
 * is given the final mode, written in full, flushed and closed before it is moved in. kReplace
 * moves it with rename. kWriteOnce links it instead, so an existing target makes the link fail,
 * and falls back to rename only when that target is an empty regular file. The folder is synced
 * last so the new entry survives a crash.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/atomic_file.h"

namespace otx::platform {

const Error kFileExists("file already exists");

namespace {

Error sysError(const std::string& what, int err) {
  return Error(what + ": " + std::strerror(err));
}

std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For example, "a/b" gives "a", "/b" gives "/" and "b" gives ".".
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is durable only once the folder's entry is on disk too.
void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is not synced; the write still succeeds.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

Status writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    // A write interrupted by a signal is retried, and a short write loops on the remaining bytes.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(sysError("writing", errno));
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

bool isNonEmptyFile(const std::string& path) {
  struct stat st {};
  // Returns true for anything it cannot rule out: a failed lstat, a non-regular entry such as a
  // symlink or folder, or a regular file with data. Only an existing empty regular file returns
  // false.
  return ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 0;
}

}  // namespace

Status writeFileAtomically(const std::string& path, std::string_view data, std::uint32_t mode,
                           WriteRule rule) {
  // Refusing early avoids making a temporary file; the link step below checks again against a
  // writer that arrives in between.
  if (rule == WriteRule::kWriteOnce && ::access(path.c_str(), F_OK) == 0 && isNonEmptyFile(path)) {
    return fail(Error::wrap(path, kFileExists));
  }
  std::string temp = path + ".tmp-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // created 0600, owner only
  if (fd < 0) return fail(sysError("creating a temporary file beside " + path, errno));
  auto discard = [&](Error err) {
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(std::move(err));
  };
  // fchmod sets the mode exactly, unaffected by the umask.
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return discard(sysError("chmod", errno));
  if (auto st = writeAll(fd, data); !st) return discard(st.error());
  if (::fsync(fd) != 0) return discard(sysError("flushing " + temp, errno));
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    return fail(sysError("closing " + temp, errno));
  }

  int moved = 0;
  if (rule == WriteRule::kReplace) {
    moved = ::rename(temp.c_str(), path.c_str());
  } else {
    // link() refuses an existing target, so two writers cannot both win; an
    // empty file left by an earlier crash is the only one replaced.
    moved = ::link(temp.c_str(), path.c_str());
    if (moved != 0 && errno == EEXIST) {
      if (isNonEmptyFile(path)) {
        ::unlink(temp.c_str());
        return fail(Error::wrap(path, kFileExists));
      }
      moved = ::rename(temp.c_str(), path.c_str());
    }
  }
  // errno is saved here because unlink may overwrite it.
  const int err = errno;
  ::unlink(temp.c_str());  // after link() the data lives on under `path`
  if (moved != 0) return fail(sysError("moving into place " + path, err));
  syncFolder(folderOf(path));
  return {};
}

}  // namespace otx::platform
