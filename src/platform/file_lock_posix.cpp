/*
 * Provides FileLock on POSIX systems with flock on a descriptor that the lock object owns.
 * tryLockFile opens or creates the file, checks that it is a regular file, and takes the lock
 * without waiting. It then writes the holder text. Moving a lock transfers the descriptor, and
 * closing the descriptor, in the destructor or a move assignment, releases the lock.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/file_lock.h"

namespace otx::platform {

// The source is left at kNone, so its destructor closes nothing.
FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // The lock this object held is released before it takes over the other one.
    if (held()) ::close(static_cast<int>(handle_));
    handle_ = std::exchange(other.handle_, kNone);
  }
  return *this;
}

// Closing the descriptor releases the lock.
FileLock::~FileLock() {
  if (held()) ::close(static_cast<int>(handle_));
}

Result<std::optional<FileLock>> tryLockFile(const std::string& path, std::string_view holder) {
  const auto reason = [&](std::string_view op, int err) {
    return Error(std::string(op) + " " + path + ": " + std::system_category().message(err));
  };
  int fd;
  do {
    // O_NOFOLLOW makes open fail when the last component is a symbolic link. O_NONBLOCK keeps open
    // from hanging on a FIFO, which the regular-file check then refuses. O_CLOEXEC keeps the
    // descriptor out of children started by exec.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  // EINTR is retried by the loop above, so any error that reaches this line is a real one.
  if (fd < 0) return fail(reason("open", errno));
  FileLock lock;
  // The descriptor is handed to the lock at once, so every early return below closes it through
  // the destructor.
  lock.handle_ = fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(reason("stat", errno));
  if (!S_ISREG(st.st_mode)) return fail(Error("lock " + path + ": not a regular file"));
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK means another process holds the lock, which is reported as an empty optional
    // rather than an error.
    if (errno == EWOULDBLOCK) return std::optional<FileLock>();
    if (errno != EINTR) return fail(reason("lock", errno));
  }
  // Ours now: say who holds it. A failure here only costs the others the
  // holder's name.
  if (::ftruncate(fd, 0) == 0) {
    (void)::pwrite(fd, holder.data(), holder.size(), 0);
  }
  return std::optional<FileLock>(std::move(lock));
}

}  // namespace otx::platform
