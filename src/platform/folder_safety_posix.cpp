/*
 * Implements the folder checks and OwnFolder on POSIX with file descriptors. openFolder opens with
 * O_DIRECTORY and O_NOFOLLOW, so a link or a file is refused at open time. judge then checks
 * ownership and write bits on that same descriptor. OwnFolder keeps the descriptor open and does
 * each create, rename and remove with *at calls relative to it. After each change it fsyncs the
 * folder so the entry itself reaches disk. sysError maps ENOENT to kNotExist and EEXIST to
 * kFileExists for callers.
 */
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/filesystem.h"
#include "platform/folder_safety.h"

namespace otx::platform {
namespace {

std::string reasonOf(int err) { return std::system_category().message(err); }

Error sysError(std::string_view op, const std::string& path, int err) {
  std::string context = std::string(op) + " " + path;
  if (err == ENOENT) return Error::wrap(std::move(context), kNotExist);
  if (err == EEXIST) return Error::wrap(std::move(context), kFileExists);
  return Error(context + ": " + reasonOf(err));
}

// Looks up the account name with a 16 KiB buffer. If the lookup fails, it shows "uid N" instead.
std::string ownerName(uid_t uid) {
  struct passwd pw {};
  struct passwd* found = nullptr;
  std::vector<char> buf(16384);
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr) return found->pw_name;
  return "uid " + std::to_string(uid);
}

// Keeps the permission and special bits as four octal digits: a folder with st_mode 040777 prints
// "0777".
std::string octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// The checks of a safe folder on an open descriptor, so that what is checked
// is what is used.
Status judge(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(sysError("stat", path, errno));
  if (!S_ISDIR(st.st_mode)) return fail(Error("refusing " + path + ": not a folder"));
  // Passes only when the owner is the effective user or root and no group or other write bit (022)
  // is set. For example, 0755 passes and 0775 or 0757 fails.
  const bool ours = st.st_uid == ::geteuid() || st.st_uid == 0;
  if (ours && (st.st_mode & 022) == 0) return {};
  return fail(Error("refusing the folder " + path + ": owned by " + ownerName(st.st_uid) + " with mode " +
                    octal(st.st_mode) +
                    "; other users could put files in it that OTX would take for its own. It must be yours and "
                    "writable by nobody else (chmod go-w " + path + ", or work in a folder of your own)"));
}

// Retries when interrupted by a signal. O_NOFOLLOW makes a link in the last component fail with
// ELOOP, and O_DIRECTORY makes a file fail with ENOTDIR.
int openFolder(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// ELOOP and ENOTDIR are reported as a link or file in the folder's place. Other codes go through
// sysError, so a missing folder wraps kNotExist.
Status folderOpenError(const std::string& path, int err) {
  if (err == ELOOP || err == ENOTDIR) return fail(Error("refusing " + path + ": a link or a file, not a folder"));
  return fail(sysError("open", path, err));
}

}  // namespace

// Owns the folder descriptor and closes it once. A moved-from OwnFolder holds no Impl.
struct OwnFolder::Impl {
  int fd = -1;
  std::string path;
  ~Impl() {
    if (fd >= 0) ::close(fd);
  }
};

OwnFolder::OwnFolder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OwnFolder::OwnFolder(OwnFolder&&) noexcept = default;
OwnFolder& OwnFolder::operator=(OwnFolder&&) noexcept = default;
OwnFolder::~OwnFolder() = default;

// Opens, judges and closes. Nothing stays open after the check.
Status checkOwnFolder(const std::string& path) {
  const int fd = openFolder(path);
  if (fd < 0) return folderOpenError(path, errno);
  Status st = judge(fd, path);
  ::close(fd);
  return st;
}

// A missing folder is created and reopened. EEXIST from mkdir is tolerated because another process
// may have created it in between, and that folder is still judged.
Result<OwnFolder> OwnFolder::open(const std::string& path, std::uint32_t mode) {
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->fd = openFolder(path);
  if (impl->fd < 0 && errno == ENOENT) {
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
      return fail(sysError("mkdir", path, errno));
    }
    impl->fd = openFolder(path);
    // Made by us just now: the umask may have taken bits away, never added
    // any; give it exactly `mode`. One made meanwhile by someone else is
    // judged below like any other.
    if (impl->fd >= 0) {
      struct stat st {};
      // Only a folder owned by the effective user gets the chmod, which restores bits the umask
      // removed.
      if (::fstat(impl->fd, &st) == 0 && st.st_uid == ::geteuid()) ::fchmod(impl->fd, static_cast<mode_t>(mode));
    }
  }
  // errno here comes from the last openFolder attempt.
  if (impl->fd < 0) return fail(folderOpenError(path, errno).error());
  if (auto st = judge(impl->fd, path); !st) return fail(st.error());
  return OwnFolder(std::move(impl));
}

std::string OwnFolder::pathOf(std::string_view name) const { return impl_->path + "/" + std::string(name); }

// O_CREAT with O_EXCL fails with EEXIST on any existing entry, a dangling link included, and
// O_NOFOLLOW adds to that. fchmod then sets the exact mode regardless of the umask. The discard
// helper closes and unlinks the partial file on each later failure.
Status OwnFolder::createFile(std::string_view name, std::string_view data, std::uint32_t mode) {
  const std::string file(name);
  const std::string shown = pathOf(name);
  int fd;
  do {
    fd = ::openat(impl_->fd, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                  static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(sysError("create", shown, errno));
  auto discard = [&](Error err) -> Status {
    ::close(fd);
    ::unlinkat(impl_->fd, file.c_str(), 0);
    return fail(std::move(err));
  };
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return discard(sysError("chmod", shown, errno));
  // Handles short writes by advancing past what was written. Writes interrupted by a signal are
  // retried.
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return discard(sysError("write", shown, errno));
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  // A full disk can show only here, when the data really goes out.
  if (::fsync(fd) != 0) return discard(sysError("flush", shown, errno));
  // A failed close also unlinks the file, since its data may not have reached the disk.
  if (::close(fd) != 0) {
    ::unlinkat(impl_->fd, file.c_str(), 0);
    return fail(sysError("close", shown, errno));
  }
  // Syncing the folder makes the new entry itself durable.
  if (::fsync(impl_->fd) != 0) return fail(sysError("flush", impl_->path, errno));
  return {};
}

Status OwnFolder::renameNew(std::string_view from, std::string_view to) {
  const std::string src(from);
  const std::string dst(to);
  // RENAME_NOREPLACE refuses an existing target atomically; where the file
  // system lacks it, a hard link does the same (and the old name goes after).
  if (::renameat2(impl_->fd, src.c_str(), impl_->fd, dst.c_str(), RENAME_NOREPLACE) != 0) {
    // Only EINVAL and ENOSYS, where renameat2 or the flag is unsupported, lead to the fallback.
    // Any other error, EEXIST included, is returned.
    if (errno != EINVAL && errno != ENOSYS) return fail(sysError("rename " + pathOf(from) + " to", pathOf(to), errno));
    // linkat fails with EEXIST when the target exists, which keeps the no-replace rule. The old
    // name is unlinked afterwards.
    if (::linkat(impl_->fd, src.c_str(), impl_->fd, dst.c_str(), 0) != 0) {
      return fail(sysError("rename " + pathOf(from) + " to", pathOf(to), errno));
    }
    ::unlinkat(impl_->fd, src.c_str(), 0);
  }
  if (::fsync(impl_->fd) != 0) return fail(sysError("flush", impl_->path, errno));
  return {};
}

// unlinkat with flags 0 refuses a folder.
Status OwnFolder::removeFile(std::string_view name) {
  const std::string file(name);
  if (::unlinkat(impl_->fd, file.c_str(), 0) != 0) return fail(sysError("remove", pathOf(name), errno));
  if (::fsync(impl_->fd) != 0) return fail(sysError("flush", impl_->path, errno));
  return {};
}

}  // namespace otx::platform
