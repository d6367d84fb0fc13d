#pragma once
// An exclusive lock on a file, held by one process at a time, with the
// operating system's own locks (flock, LockFileEx): they end with the process
// that holds them, so the lock of a process that died never blocks anyone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace otx::platform {

class FileLock {
 public:
  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Releases the lock (the file stays).
  ~FileLock();

  bool held() const { return handle_ != kNone; }
  // The open file the lock is on (a descriptor on POSIX systems, where a
  // child that keeps it open keeps the lock held with it); -1 when not held.
  std::intptr_t nativeHandle() const { return handle_; }

  struct Impl;

 private:
  friend Result<std::optional<FileLock>> tryLockFile(const std::string&, std::string_view);
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
};

// Takes the lock on `path` without waiting: the file is created (0600) when
// absent, never through a link, and must be a regular file. Once taken, the
// file's content becomes `holder` (who holds it, for others to read).
// nullopt: another process holds it.
Result<std::optional<FileLock>> tryLockFile(const std::string& path, std::string_view holder);

}  // namespace otx::platform
