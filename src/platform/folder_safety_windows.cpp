// Safe folders on Windows: a folder that is a link (a reparse point) is
// refused; who may write a folder is its access list's business, which the
// program does not judge. Files are created owner-only, never over anything.

#include <windows.h>

#include <string>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/filesystem.h"
#include "platform/folder_safety.h"
#include "platform/owner_only_windows.h"

namespace otx::platform {
namespace {

// Turns a Win32 error code into its system message text.
std::string systemText(DWORD code) { return std::system_category().message(static_cast<int>(code)); }

// Not-found codes wrap kNotExist and already-exists codes wrap kFileExists, which are the same
// kinds the POSIX version reports.
Error sysError(std::string_view op, const std::string& path, DWORD code) {
  std::string context = std::string(op) + " " + path;
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return Error::wrap(std::move(context), kNotExist);
  if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return Error::wrap(std::move(context), kFileExists);
  return Error(context + ": " + systemText(code));
}

// Without MB_ERR_INVALID_CHARS, malformed UTF-8 is converted with replacement characters instead
// of failing.
std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// Works from the path's attributes rather than an open handle. The reparse-point test comes first,
// so a link to a folder is refused as a link.
Status judge(const std::string& path) {
  const DWORD attrs = ::GetFileAttributesW(widen(path).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return fail(sysError("open", path, ::GetLastError()));
  if ((attrs & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return fail(Error("refusing " + path + ": a link, not a folder"));
  }
  if ((attrs & FILE_ATTRIBUTE_DIRECTORY) == 0) return fail(Error("refusing " + path + ": not a folder"));
  return {};
}

}  // namespace

struct OwnFolder::Impl {
  std::string path;
};

OwnFolder::OwnFolder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OwnFolder::OwnFolder(OwnFolder&&) noexcept = default;
OwnFolder& OwnFolder::operator=(OwnFolder&&) noexcept = default;
OwnFolder::~OwnFolder() = default;

// Only the link and folder tests apply. Owner and write access are not checked here.
Status checkOwnFolder(const std::string& path) { return judge(path); }

// When the path is missing, the folder is made with makePrivateDirectory. If that fails but the
// path now exists, the race is treated as an existing folder and judged.
Result<OwnFolder> OwnFolder::open(const std::string& path, std::uint32_t mode) {
  if (::GetFileAttributesW(widen(path).c_str()) == INVALID_FILE_ATTRIBUTES) {
    auto made = makePrivateDirectory(path, mode);
    // Made meanwhile by another process: judged below like any other.
    if (!made && ::GetFileAttributesW(widen(path).c_str()) == INVALID_FILE_ATTRIBUTES) return fail(made.error());
  }
  if (auto st = judge(path); !st) return fail(st.error());
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  return OwnFolder(std::move(impl));
}

// Joins with a backslash, e.g. "C:\w" and "f" give "C:\w\f".
std::string OwnFolder::pathOf(std::string_view name) const { return impl_->path + "\\" + std::string(name); }

// The mode is ignored: every file gets owner-only security. Share mode 0 keeps other handles from
// opening it during the write. Writes go in chunks of at most 1 GiB.
Status OwnFolder::createFile(std::string_view name, std::string_view data, std::uint32_t) {
  const std::string shown = pathOf(name);
  auto security = ownerOnly();
  if (!security) return fail(security.error());
  const std::wstring wide = widen(shown);
  // CREATE_NEW refuses anything already there, a link included.
  HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, &(*security)->attributes, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(sysError("create", shown, ::GetLastError()));
  // Closes the handle and deletes the partial file before returning the error.
  auto discard = [&](Error err) -> Status {
    ::CloseHandle(h);
    ::DeleteFileW(wide.c_str());
    return fail(std::move(err));
  };
  while (!data.empty()) {
    DWORD written = 0;
    const DWORD want = data.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(data.size());
    if (!::WriteFile(h, data.data(), want, &written, nullptr)) return discard(sysError("write", shown, ::GetLastError()));
    data.remove_prefix(written);
  }
  // Flushes before closing so that data errors are still reported while the handle is open.
  if (!::FlushFileBuffers(h)) return discard(sysError("flush", shown, ::GetLastError()));
  ::CloseHandle(h);
  return {};
}

// MOVEFILE_WRITE_THROUGH makes the call return only after the move has reached the disk.
Status OwnFolder::renameNew(std::string_view from, std::string_view to) {
  // Without MOVEFILE_REPLACE_EXISTING an existing target is refused.
  if (!::MoveFileExW(widen(pathOf(from)).c_str(), widen(pathOf(to)).c_str(), MOVEFILE_WRITE_THROUGH)) {
    return fail(sysError("rename " + pathOf(from) + " to", pathOf(to), ::GetLastError()));
  }
  return {};
}

// DeleteFileW removes files only, so a folder with this name fails.
Status OwnFolder::removeFile(std::string_view name) {
  if (!::DeleteFileW(widen(pathOf(name)).c_str())) return fail(sysError("remove", pathOf(name), ::GetLastError()));
  return {};
}

}  // namespace otx::platform
