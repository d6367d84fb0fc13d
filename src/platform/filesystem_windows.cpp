/*
 * Implements the platform file-system layer on Windows with Win32 calls. Every UTF-8 path is
 * converted to UTF-16 by toWide before use. Win32 error codes become Error values, and the
 * not-found codes are wrapped as kNotExist, so callers test absence the same way as on POSIX.
 * openHandle and createWith produce raw handles, which WindowsInputFile and WindowsOutputFile take
 * over and close. Mode arguments carry no permission bits here. Only whether a mode is owner-only
 * matters: it decides whether a file or folder gets the security attributes from ownerOnly().
 */
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/filesystem.h"
#include "platform/owner_only_windows.h"

namespace otx::platform {

namespace {

// Turns a Win32 error code into its system message text.
std::string systemText(DWORD code) { return std::system_category().message(static_cast<int>(code)); }

// Builds "op path" as the context. A missing file and a missing parent folder both wrap kNotExist:
// "stat C:\x\y" with no C:\x reports ERROR_PATH_NOT_FOUND and still matches kNotExist. Any other
// code gets the system text appended instead.
Error pathError(std::string_view op, const std::string& path, DWORD code) {
  std::string context = std::string(op) + " " + path;
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
    return Error::wrap(std::move(context), kNotExist);
  }
  return Error(context + ": " + systemText(code));
}

// Converts in two passes: the first call only measures, the second fills a buffer of that size.
// MB_ERR_INVALID_CHARS makes malformed UTF-8 fail instead of being replaced. Empty text returns
// early because the API rejects a zero length.
Result<std::wstring> toWide(const std::string& text) {
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                              nullptr, 0);
  if (n <= 0) return fail(Error("invalid path text " + text + ": " + systemText(GetLastError())));
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(),
                      n);
  return wide;
}

// Uses the same measure-then-fill pattern as toWide, but without the invalid-character flag.
std::string fromWide(const std::wstring& wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr,
                      nullptr);
  return text;
}

// Returns a raw handle that the caller must close or hand to a file object.
Result<HANDLE> openHandle(const std::string& path, DWORD access, DWORD disposition) {
  auto wide = toWide(path);
  if (!wide) return fail(wide.error());
  // A file is read as on POSIX systems even while another process holds it
  // open for writing (the project lock's holder, say); writers share reading only.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_DELETE | (access == GENERIC_READ ? FILE_SHARE_WRITE : 0);
  HANDLE h = CreateFileW(wide->c_str(), access, share, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  // The error comes from pathError, so a missing file keeps the kNotExist wrap.
  if (h == INVALID_HANDLE_VALUE) return fail(pathError("open", path, GetLastError()));
  return h;
}

// Owns its handle and closes it in the destructor. Copying is deleted so that two objects never
// close the same handle.
class WindowsInputFile final : public InputFile {
 public:
  WindowsInputFile(HANDLE h, std::string path) : h_(h), path_(std::move(path)) {}
  ~WindowsInputFile() override { CloseHandle(h_); }
  WindowsInputFile(const WindowsInputFile&) = delete;
  WindowsInputFile& operator=(const WindowsInputFile&) = delete;

  // ReadFile takes a DWORD length, so a larger buffer is read at most MAXDWORD bytes at a time. A
  // return of 0 bytes means end of file.
  Result<std::size_t> read(std::span<std::byte> buf) override {
    DWORD n = 0;
    DWORD want = buf.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(buf.size());
    if (!ReadFile(h_, buf.data(), want, &n, nullptr)) return fail(pathError("read", path_, GetLastError()));
    return static_cast<std::size_t>(n);
  }

 private:
  HANDLE h_;
  std::string path_;
};

// close() resets h_ to INVALID_HANDLE_VALUE, which the destructor checks so the handle is closed
// only once.
class WindowsOutputFile final : public OutputFile {
 public:
  WindowsOutputFile(HANDLE h, std::string path) : h_(h), path_(std::move(path)) {}
  ~WindowsOutputFile() override {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  WindowsOutputFile(const WindowsOutputFile&) = delete;
  WindowsOutputFile& operator=(const WindowsOutputFile&) = delete;

  // Loops until every byte is written, advancing by the count WriteFile reports. Each request is
  // capped at MAXDWORD.
  Status write(std::span<const std::byte> data) override {
    while (!data.empty()) {
      DWORD n = 0;
      DWORD want = data.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(data.size());
      if (!WriteFile(h_, data.data(), want, &n, nullptr)) return fail(pathError("write", path_, GetLastError()));
      data = data.subspan(n);
    }
    return {};
  }

  // The handle is cleared before CloseHandle runs, so a failed close is not retried by the
  // destructor. A second close() returns success.
  Status close() override {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    if (h != INVALID_HANDLE_VALUE && !CloseHandle(h)) return fail(pathError("close", path_, GetLastError()));
    return {};
  }

 private:
  HANDLE h_;
  std::string path_;
};

// Windows has no permission bits; files are read-write for their owner's
// profile, and read-only is the only mode that maps.
class WindowsFileSystem final : public FileSystem {
 public:
  // The reparse-point flag is tested first, so a link to a folder reports kSymlink rather than
  // kDirectory.
  Result<FileInfo> stat(const std::string& path) override {
    auto wide = toWide(path);
    if (!wide) return fail(wide.error());
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) {
      return fail(pathError("stat", path, GetLastError()));
    }
    FileInfo info;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      info.kind = FileKind::kSymlink;
    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      info.kind = FileKind::kDirectory;
    } else {
      info.kind = FileKind::kRegular;
    }
    // Windows keeps access in ACLs, not mode bits. The bits reported are the
    // owner's only, as listTree() reports them: "writable by others" from the
    // read-only flag alone made the project folder look open to everybody, so
    // every command rebuilt it.
    const bool directory = info.kind == FileKind::kDirectory;
    // Read-only gives 0555 for a folder and 0444 for a file. Anything else gives 0755 for a folder
    // and 0644 for a file.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
      info.mode = directory ? 0555 : 0444;
    } else {
      info.mode = directory ? 0755 : 0644;
    }
    // Joins the two 32-bit halves of the size: a high part of 1 and a low part of 5 give
    // 4294967301.
    info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return info;
  }

  Result<std::unique_ptr<InputFile>> open(const std::string& path) override {
    auto h = openHandle(path, GENERIC_READ, OPEN_EXISTING);
    if (!h) return fail(h.error());
    // The handle passes to WindowsInputFile, which closes it when the file object goes.
    return std::unique_ptr<InputFile>(std::make_unique<WindowsInputFile>(*h, path));
  }

  // CREATE_ALWAYS truncates an existing file and creates a missing one. The mode argument is
  // ignored.
  Status writeFile(const std::string& path, std::string_view data, std::uint32_t) override {
    auto h = openHandle(path, GENERIC_WRITE, CREATE_ALWAYS);
    if (!h) return fail(h.error());
    WindowsOutputFile out(*h, path);
    // On a write error, out's destructor closes the handle. On success, close() reports any close
    // failure.
    if (auto st = out.write(std::as_bytes(std::span(data.data(), data.size()))); !st) return st;
    return out.close();
  }

  // DeleteFileW removes files only. A folder fails with the system's error.
  Status remove(const std::string& path) override {
    auto wide = toWide(path);
    if (!wide) return fail(wide.error());
    if (!DeleteFileW(wide->c_str())) return fail(pathError("remove", path, GetLastError()));
    return {};
  }
};

}  // namespace

// Returns a new, separate object on each call.
std::shared_ptr<FileSystem> makeOsFileSystem() { return std::make_shared<WindowsFileSystem>(); }

char pathSeparator() { return '\\'; }

// Accepts a drive letter followed by a separator ("C:\x" or "C:/x") or two leading separators
// ("\\server\share"). "C:x" and "\x" count as relative.
bool isAbsolutePath(std::string_view path) {
  if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return true;
  return path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
}

// The first call returns the size needed including the terminating NUL. The second returns the
// length without it, so resize(n) drops the NUL. Any forward slashes are then turned into
// backslashes.
Result<std::string> workingDirectory() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return fail(Error(systemText(GetLastError())));
  std::wstring wide(n, L'\0');
  n = GetCurrentDirectoryW(n, wide.data());
  if (n == 0) return fail(Error(systemText(GetLastError())));
  wide.resize(n);
  std::string text = fromWide(wide);
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

// The mode is ignored. CreateDirectoryW fails when the folder already exists or its parent is
// missing.
Status makeDirectory(const std::string& path, std::uint32_t) {
  auto wide = toWide(path);
  if (!wide) return fail(wide.error());
  if (!CreateDirectoryW(wide->c_str(), nullptr)) return fail(pathError("mkdir", path, GetLastError()));
  return {};
}

// An existing folder is not an error. A regular file in the way sets ec, which becomes the error.
Status makeDirectories(const std::string& path, std::uint32_t) {
  auto wide = toWide(path);
  if (!wide) return fail(wide.error());
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(*wide), ec);
  if (ec) return fail(Error("mkdir " + path + ": " + ec.message()));
  return {};
}

// A missing path is not an error, because remove_all removes nothing and sets no error code.
Status removeAll(const std::string& path) {
  auto wide = toWide(path);
  if (!wide) return fail(wide.error());
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(*wide), ec);
  if (ec) return fail(Error("remove " + path + ": " + ec.message()));
  return {};
}

namespace {

// The type, folder flag and size are checked on the open handle, so the checks apply to what is
// then read. Each refusal closes the handle first. On success the caller owns the returned handle.
Result<HANDLE> openRegularForRead(const std::string& path, std::uint64_t limit) {
  auto h = openHandle(path, GENERIC_READ, OPEN_EXISTING);
  if (!h) return fail(h.error());
  // A pipe, a console or a device is refused before anything is read.
  if (::GetFileType(*h) != FILE_TYPE_DISK) {
    ::CloseHandle(*h);
    return fail(Error("read " + path + ": not a regular file"));
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(*h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(*h);
    return fail(Error("read " + path + ": not a regular file"));
  }
  const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  // A file larger than the limit is refused before any byte is read.
  if (size > limit) {
    ::CloseHandle(*h);
    return fail(Error("read " + path + ": larger than " + std::to_string(limit) + " bytes"));
  }
  return *h;
}

// True when no group or other bits are set: 0600 gives true, 0640 gives false.
bool ownerOnlyMode(std::uint32_t mode) { return (mode & 077) == 0; }

// With privateAccess set, the file gets owner-only security attributes. The OwnerOnly object stays
// alive until CreateFileW has used them.
Result<std::unique_ptr<OutputFile>> createWith(const std::string& path, DWORD disposition, DWORD access,
                                               bool privateAccess = false) {
  auto wide = toWide(path);
  if (!wide) return fail(wide.error());
  std::unique_ptr<OwnerOnly> security;
  if (privateAccess) {
    auto made = ownerOnly();
    if (!made) return fail(made.error());
    security = std::move(*made);
  }
  // FILE_FLAG_OPEN_REPARSE_POINT: a link in the file's place is not followed.
  HANDLE h = ::CreateFileW(wide->c_str(), access, FILE_SHARE_READ, security ? &security->attributes : nullptr,
                           disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  // This message carries the numeric error code and does not wrap kNotExist.
  if (h == INVALID_HANDLE_VALUE) return fail(Error("create " + path + ": error " + std::to_string(::GetLastError())));
  // Devices and pipes are refused after opening, and the handle is closed.
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    return fail(Error("open " + path + ": not a regular file"));
  }
  return std::unique_ptr<OutputFile>(std::make_unique<WindowsOutputFile>(h, path));
}

}  // namespace

// Reads 16 KiB chunks until a read returns 0. The size check inside the loop also catches a file
// that grows after opening: with a limit of 100 and 90 bytes at open that grow to 120, the read
// fails once the content would pass 100.
Result<std::string> readFile(const std::string& path, std::uint64_t limit) {
  auto h = openRegularForRead(path, limit);
  if (!h) return fail(h.error());
  WindowsInputFile in(*h, path);
  std::string content;
  std::byte buf[16 * 1024];
  for (;;) {
    auto n = in.read(buf);
    if (!n) return fail(n.error());
    if (*n == 0) return content;
    if (content.size() + *n > limit) {
      return fail(Error("read " + path + ": larger than " + std::to_string(limit) + " bytes"));
    }
    content.append(reinterpret_cast<const char*>(buf), *n);
  }
}

// Ownership and access lists are not inspected here: a user profile's folders
// are private by default on this system.
Result<std::string> readPrivateFile(const std::string& path, std::uint64_t limit) { return readFile(path, limit); }

// CREATE_NEW fails when anything exists at the path. A mode such as 0600 adds owner-only security,
// while 0644 leaves the default inherited access.
Result<std::unique_ptr<OutputFile>> createNewFile(const std::string& path, std::uint32_t mode) {
  return createWith(path, CREATE_NEW, GENERIC_WRITE, ownerOnlyMode(mode));
}

// A file that exists keeps its access list; a new one gets the mode's.
Result<std::unique_ptr<OutputFile>> openForAppend(const std::string& path, std::uint32_t mode) {
  // FILE_APPEND_DATA access without GENERIC_WRITE makes every write land at the end of the file.
  return createWith(path, OPEN_ALWAYS, FILE_APPEND_DATA, ownerOnlyMode(mode));
}

// A missing path reports size 0 rather than an error. symlink_status does not follow a link, so a
// link is refused as not a regular file.
Result<std::uint64_t> regularFileSize(const std::string& path) {
  auto wide = toWide(path);
  if (!wide) return fail(wide.error());
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(std::filesystem::path(*wide), ec);
  if (status.type() == std::filesystem::file_type::not_found) return std::uint64_t{0};
  if (ec) return fail(Error("stat " + path + ": " + ec.message()));
  if (status.type() != std::filesystem::file_type::regular) return fail(Error(path + ": not a regular file"));
  return static_cast<std::uint64_t>(std::filesystem::file_size(std::filesystem::path(*wide), ec));
}

// Succeeds without doing anything, since there are no mode bits to set.
Status setMode(const std::string&, std::uint32_t) { return {}; }

// Modes that allow group or other access fall back to a plain makeDirectory. Owner-only modes
// create the folder with owner-only security.
Status makePrivateDirectory(const std::string& path, std::uint32_t mode) {
  if (!ownerOnlyMode(mode)) return makeDirectory(path, mode);
  auto wide = toWide(path);
  if (!wide) return fail(wide.error());
  auto security = ownerOnly();
  if (!security) return fail(security.error());
  if (!CreateDirectoryW(wide->c_str(), &(*security)->attributes)) return fail(pathError("mkdir", path, GetLastError()));
  return {};
}

// MOVEFILE_REPLACE_EXISTING lets the rename overwrite an existing target.
Status renamePath(const std::string& from, const std::string& to) {
  auto wideFrom = toWide(from);
  if (!wideFrom) return fail(wideFrom.error());
  auto wideTo = toWide(to);
  if (!wideTo) return fail(wideTo.error());
  if (!::MoveFileExW(wideFrom->c_str(), wideTo->c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return fail(Error("rename " + from + " to " + to + ": error " + std::to_string(::GetLastError())));
  }
  return {};
}

// The root must itself be a real folder, not a link. Entries are classified with symlink_status,
// so links are reported and not followed. Each path is relative to the root with forward slashes:
// C:\w\a\b under C:\w becomes "a/b". Modes are fixed at the same values stat() gives when the
// read-only flag is clear.
Result<std::vector<TreeEntry>> listTree(const std::string& folder) {
  auto wide = toWide(folder);
  if (!wide) return fail(wide.error());
  std::error_code ec;
  const std::filesystem::path root(*wide);
  if (std::filesystem::symlink_status(root, ec).type() != std::filesystem::file_type::directory) {
    return fail(Error(folder + ": not a real folder"));
  }
  std::vector<TreeEntry> out;
  std::filesystem::recursive_directory_iterator it(root, ec), end;
  // The loop stops at the first iteration or status error, which then fails the whole listing.
  for (; !ec && it != end; it.increment(ec)) {
    const auto status = it->symlink_status(ec);
    TreeEntry entry;
    entry.path = it->path().lexically_relative(root).generic_string();
    switch (status.type()) {
      case std::filesystem::file_type::regular: entry.kind = FileKind::kRegular; break;
      case std::filesystem::file_type::directory: entry.kind = FileKind::kDirectory; break;
      case std::filesystem::file_type::symlink: entry.kind = FileKind::kSymlink; break;
      default: entry.kind = FileKind::kOther; break;
    }
    entry.mode = entry.kind == FileKind::kDirectory ? 0755 : 0644;
    entry.ownedByUs = true;
    out.push_back(std::move(entry));
  }
  if (ec) return fail(Error("list " + folder + ": " + ec.message()));
  return out;
}

}  // namespace otx::platform
