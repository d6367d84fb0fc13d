/*
 * Implements the atomic write on Windows. A temporary file named after the process id is created
 * with CREATE_NEW, written and flushed, then moved over the target with write-through. A mode with
 * no group or other bits gives the temporary file an owner-only security descriptor from
 * ownerOnly.
 */
#include <windows.h>

#include <string>

#include "platform/atomic_file.h"
#include "platform/owner_only_windows.h"

namespace otx::platform {

const Error kFileExists("file already exists");

namespace {

Error lastError(const std::string& what) {
  return Error(what + ": error " + std::to_string(::GetLastError()));
}

bool isNonEmptyFile(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA info{};
  // If the attributes cannot be read, the file counts as non-empty, so a write-once target is
  // kept.
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info)) return true;
  return info.nFileSizeHigh != 0 || info.nFileSizeLow != 0;
}

}  // namespace

// A mode without group and other access (0600) gives the file an owner-only
// access list; any other mode leaves it the folder's.
Status writeFileAtomically(const std::string& path, std::string_view data, std::uint32_t mode,
                           WriteRule rule) {
  const bool exists = ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (rule == WriteRule::kWriteOnce && exists && isNonEmptyFile(path)) {
    return fail(Error::wrap(path, kFileExists));
  }
  // The process id keeps separate processes apart; CREATE_NEW fails if a temporary file of this
  // name is still left over.
  const std::string temp = path + ".tmp-" + std::to_string(::GetCurrentProcessId());
  std::unique_ptr<OwnerOnly> security;
  // 077 masks the group and other bits: 0600 gives 0 and takes the owner-only path, while 0644
  // gives 044 and keeps the folder's access.
  if ((mode & 077) == 0) {
    auto made = ownerOnly();
    if (!made) return fail(made.error());
    security = std::move(*made);
  }
  HANDLE h = ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, security ? &security->attributes : nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(lastError("creating " + temp));
  DWORD written = 0;
  // The whole buffer goes in one WriteFile call, and written must equal the size, so a short write
  // also fails.
  const bool ok = ::WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) &&
                  written == data.size() && ::FlushFileBuffers(h);
  ::CloseHandle(h);
  if (!ok) {
    ::DeleteFileA(temp.c_str());
    return fail(lastError("writing " + temp));
  }
  DWORD flags = MOVEFILE_WRITE_THROUGH;
  // Write-once replaces an existing file here because reaching this point means the file was empty
  // when checked above.
  if (rule == WriteRule::kReplace || exists) flags |= MOVEFILE_REPLACE_EXISTING;
  if (!::MoveFileExA(temp.c_str(), path.c_str(), flags)) {
    auto err = lastError("moving into place " + path);
    ::DeleteFileA(temp.c_str());
    return fail(err);
  }
  return {};
}

}  // namespace otx::platform
