/*
 * Provides FileLock on Windows with LockFileEx on a single byte far past the file's content, so
 * other processes can still open and read the holder text. tryLockFile opens or creates the file,
 * refuses anything that is not a disk file, and locks without waiting. It then rewrites the holder
 * text. The destructor and move assignment unlock that same byte before closing the handle.
 */
#include <windows.h>

#include <utility>

#include "platform/file_lock.h"

namespace otx::platform {

namespace {

// The lock covers one byte far beyond any content, so others can still read
// the holder's text.
constexpr DWORD kLockOffsetHigh = 0x7fffffff;

// The HANDLE is stored as an integer in handle_, and this converts it back.
HANDLE asHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

void release(std::intptr_t h) {
  OVERLAPPED at{};
  // The unlock must name exactly the range that was locked: offset high word kLockOffsetHigh, low
  // word 0, length 1.
  at.OffsetHigh = kLockOffsetHigh;
  ::UnlockFileEx(asHandle(h), 0, 1, 0, &at);
  ::CloseHandle(asHandle(h));
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (held()) release(handle_);
    handle_ = std::exchange(other.handle_, kNone);
  }
  return *this;
}

FileLock::~FileLock() {
  if (held()) release(handle_);
}

Result<std::optional<FileLock>> tryLockFile(const std::string& path, std::string_view holder) {
  // The explicit path length leaves the terminator out, while wide.c_str() still supplies one for
  // CreateFileW.
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  // OPEN_ALWAYS creates the file when it is absent. The share flags let other processes open the
  // file to read the holder while the lock is held. FILE_FLAG_OPEN_REPARSE_POINT opens a link
  // itself instead of the file it points to.
  HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(Error("open " + path + ": error " + std::to_string(::GetLastError())));
  // Only disk files pass, so pipes and character devices such as consoles are refused.
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    return fail(Error("lock " + path + ": not a regular file"));
  }
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  if (!::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD err = ::GetLastError();
    ::CloseHandle(h);
    // A region held by another process fails at once with ERROR_LOCK_VIOLATION, which is reported
    // as an empty optional, meaning "held elsewhere".
    if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING) return std::optional<FileLock>();
    return fail(Error("lock " + path + ": error " + std::to_string(err)));
  }
  FileLock lock;
  // From here the lock owns the handle, so its destructor unlocks and closes it.
  lock.handle_ = reinterpret_cast<std::intptr_t>(h);
  ::SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  ::SetEndOfFile(h);
  // Truncating and then writing the holder text are both best effort, and their failures are
  // ignored.
  DWORD written = 0;
  ::WriteFile(h, holder.data(), static_cast<DWORD>(holder.size()), &written, nullptr);
  return std::optional<FileLock>(std::move(lock));
}

}  // namespace otx::platform
