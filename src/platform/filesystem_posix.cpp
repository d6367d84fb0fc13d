/*
 * Implements the platform file layer on POSIX descriptors. Each open goes through openRetrying(),
 * and the kind, owner and size are then judged with fstat() on the descriptor, so what was
 * actually opened is what gets checked; O_NOFOLLOW and O_NONBLOCK keep links from being followed
 * and FIFOs from being waited on. Failures pass through pathError(), which wraps kNotExist for
 * absent paths. PosixInputFile, PosixOutputFile and FdCloser each own a descriptor and close it;
 * readFile() and readPrivateFile() share openRegular() and readAll(), and listTree() walks folders
 * by descriptor.
 */
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/filesystem.h"

namespace otx::platform {

namespace {

// "<op> <path>: <reason>"; a missing path wraps kNotExist instead.
Error pathError(std::string_view op, const std::string& path, int err) {
  std::string context = std::string(op) + " " + path;
  // ENOTDIR counts as absent too: a path through a regular file, as in "f/x", cannot exist.
  if (err == ENOENT || err == ENOTDIR) return Error::wrap(std::move(context), kNotExist);
  return Error(context + ": " + std::system_category().message(err));
}

class PosixInputFile final : public InputFile {
 public:
  PosixInputFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixInputFile() override { ::close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  Result<std::size_t> read(std::span<std::byte> buf) override {
    // Retries reads interrupted by a signal (EINTR); any other failure becomes a path error, and a
    // short count is returned as is.
    for (;;) {
      ssize_t n = ::read(fd_, buf.data(), buf.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return fail(pathError("read", path_, errno));
    }
  }

 private:
  int fd_;
  std::string path_;
};

class PosixOutputFile final : public OutputFile {
 public:
  PosixOutputFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  Status write(std::span<const std::byte> data) override {
    while (!data.empty()) {
      ssize_t n = ::write(fd_, data.data(), data.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return fail(pathError("write", path_, errno));
      }
      // A partial write advances the span, so the loop ends only when every byte is written or a
      // call fails.
      data = data.subspan(static_cast<std::size_t>(n));
    }
    return {};
  }

  Status close() override {
    // The descriptor is forgotten before closing, so a second close() or the destructor never
    // closes it again, even when this close failed.
    int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) return fail(pathError("close", path_, errno));
    return {};
  }

 private:
  int fd_;
  std::string path_;
};

int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

class PosixFileSystem final : public FileSystem {
 public:
  Result<FileInfo> stat(const std::string& path) override {
    struct stat st {};
    // lstat() reports a link itself; any kind other than file, folder or link stays kOther, and
    // only the bits 07777 go into mode.
    if (::lstat(path.c_str(), &st) != 0) return fail(pathError("stat", path, errno));
    FileInfo info;
    if (S_ISREG(st.st_mode)) {
      info.kind = FileKind::kRegular;
    } else if (S_ISDIR(st.st_mode)) {
      info.kind = FileKind::kDirectory;
    } else if (S_ISLNK(st.st_mode)) {
      info.kind = FileKind::kSymlink;
    }
    info.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
    info.size = static_cast<std::uint64_t>(st.st_size);
    return info;
  }

  Result<std::unique_ptr<InputFile>> open(const std::string& path) override {
    // Never waits on a FIFO or a device put in a file's place.
    int fd = openRetrying(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(pathError("open", path, errno));
    struct stat st {};
    // The kind is judged on the opened descriptor, so a FIFO or device found at `path` is closed
    // unread.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return fail(Error("open " + path + ": not a regular file"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return std::unique_ptr<InputFile>(std::make_unique<PosixInputFile>(fd, path));
  }

  Status writeFile(const std::string& path, std::string_view data, std::uint32_t mode) override {
    // O_NOFOLLOW: a link planted in the file's place is refused, not written through.
    // O_NONBLOCK: a FIFO in its place fails at once instead of waiting for a reader.
    int fd = openRetrying(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, static_cast<mode_t>(mode));
    if (fd < 0) return fail(pathError("open", path, errno));
    // From here `out` owns the descriptor, so its destructor closes it on each early return below.
    PosixOutputFile out(fd, path);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(pathError("stat", path, errno));
    // A folder already fails the O_WRONLY open; this catches devices and other kinds that open
    // without blocking.
    if (!S_ISREG(st.st_mode)) return fail(Error("write " + path + ": not a regular file"));
    // Truncation comes only after the kind check, so nothing but a regular file is ever emptied.
    if (::ftruncate(fd, 0) != 0) return fail(pathError("truncate", path, errno));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // An existing file keeps its old mode through open(); set it explicitly.
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return fail(pathError("chmod", path, errno));
    if (auto st = out.write(std::as_bytes(std::span(data.data(), data.size()))); !st) return st;
    return out.close();
  }

  Status remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) return fail(pathError("remove", path, errno));
    return {};
  }
};

}  // namespace

std::shared_ptr<FileSystem> makeOsFileSystem() { return std::make_shared<PosixFileSystem>(); }

char pathSeparator() { return '/'; }

bool isAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

Result<std::string> workingDirectory() {
  // Starts at PATH_MAX and doubles on ERANGE until getcwd() fits; any other error is returned
  // without a path.
  std::vector<char> buf(PATH_MAX);
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) return std::string(buf.data());
    if (errno != ERANGE) return fail(Error(std::system_category().message(errno)));
    buf.resize(buf.size() * 2);
  }
}

Status makeDirectory(const std::string& path, std::uint32_t mode) {
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0) return fail(pathError("mkdir", path, errno));
  return {};
}

Status makePrivateDirectory(const std::string& path, std::uint32_t mode) {
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0) return fail(pathError("mkdir", path, errno));
  // The umask may have taken bits away: the folder gets exactly `mode`.
  return setMode(path, mode);
}

Status makeDirectories(const std::string& path, std::uint32_t mode) {
  struct stat st {};
  // stat() follows links, so a link to an existing folder counts as done; anything else already at
  // `path` is an error.
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return fail(pathError("mkdir", path, ENOTDIR));
  }
  // Create the parents first, from the top.
  std::string::size_type slash = path.find_last_of('/');
  // Recursion climbs to the first existing ancestor and creates downward, so "p/a/b" makes p, p/a,
  // then p/a/b; slash > 0 stops at a rooted path's "/".
  if (slash != std::string::npos && slash > 0) {
    if (auto parent = makeDirectories(path.substr(0, slash), mode); !parent) return parent;
  }
  // Each new folder, parents included, is then set to exactly `mode`, so the umask does not narrow
  // it.
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return setMode(path, mode);
  {
    // errno is saved before stat() can overwrite it; EEXIST is accepted only when what now exists
    // is a folder, as when another process made it meanwhile.
    int err = errno;
    // Made meanwhile by someone else: fine when it is a folder.
    if (err == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return fail(pathError("mkdir", path, err));
  }
  return {};
}

Status removeAll(const std::string& path) {
  std::error_code ec;
  // remove_all() removes links without following them and treats a missing path as success.
  std::filesystem::remove_all(path, ec);
  if (ec) return fail(Error("remove " + path + ": " + ec.message()));
  return {};
}

namespace {

// Opens `path` for reading without waiting on a FIFO or a device, and checks
// on the descriptor that it is a regular file of at most `limit` bytes.
Result<int> openRegular(const std::string& path, std::uint64_t limit, struct stat& st) {
  int fd = openRetrying(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(pathError("open", path, errno));
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(pathError("stat", path, err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(Error("read " + path + ": not a regular file"));
  }
  // The fstat() size is only a first bound; readAll() enforces `limit` again while reading.
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    ::close(fd);
    return fail(Error("read " + path + ": larger than " + std::to_string(limit) + " bytes"));
  }
  // Regular files never block; clear the flag for tidiness.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

Result<std::string> readAll(int fd, const std::string& path, std::uint64_t limit) {
  PosixInputFile in(fd, path);
  std::string content;
  std::byte buf[16 * 1024];
  for (;;) {
    auto n = in.read(buf);
    if (!n) return fail(n.error());
    // A read of 0 bytes is the end of file; with limit 4096, a file grown from 4000 to 5000 bytes
    // since fstat() fails once the total passes 4096.
    if (*n == 0) return content;
    // The file may grow while it is read.
    if (content.size() + *n > limit) {
      return fail(Error("read " + path + ": larger than " + std::to_string(limit) + " bytes"));
    }
    content.append(reinterpret_cast<const char*>(buf), *n);
  }
}

std::string octal(std::uint32_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

std::string userName(uid_t uid) {
  struct passwd pw {};
  struct passwd* found = nullptr;
  std::vector<char> buf(16384);
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return "uid " + std::to_string(uid);
}

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

FileKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISLNK(mode)) return FileKind::kSymlink;
  return FileKind::kOther;
}

// Lists the folder open at `dirFd` (taken over) into `out`, below `prefix`.
Status listInto(int dirFd, const std::string& shown, const std::string& prefix, std::vector<TreeEntry>& out,
                int depth) {
  // The DIR takes over `dirFd`; if fdopendir() fails the descriptor is closed here, so the caller
  // never closes it either way.
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    const int err = errno;
    ::close(dirFd);
    return fail(pathError("list", shown, err));
  }
  struct DirCloser {
    DIR* d;
    ~DirCloser() { ::closedir(d); }
  } closer{dir};
  // DirCloser already exists, so this return closes the folder too; the top folder is depth 0, so
  // one 33 levels down ends the whole listing with an error.
  if (depth > 32) return fail(Error("list " + shown + ": folders nested too deeply"));
  for (;;) {
    // readdir() returns null both at the end and on failure; only a changed errno tells them
    // apart.
    errno = 0;
    struct dirent* ent = ::readdir(dir);
    if (ent == nullptr) {
      if (errno != 0) return fail(pathError("list", shown, errno));
      return {};
    }
    const std::string name = ent->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // fstatat() with AT_SYMLINK_NOFOLLOW describes a link itself and looks each name up relative
    // to the open folder, not from the top.
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return fail(pathError("stat", shown + "/" + name, errno));
    }
    TreeEntry entry{prefix + name, kindOf(st.st_mode), static_cast<std::uint32_t>(st.st_mode & 07777),
                    st.st_uid == ::geteuid()};
    out.push_back(entry);
    // Only real folders are entered: a link to a folder has kind kSymlink and is listed but not
    // followed.
    if (entry.kind != FileKind::kDirectory) continue;
    // O_NOFOLLOW and O_DIRECTORY refuse anything swapped in for the folder since fstatat(); the
    // recursive call takes over the descriptor.
    const int child = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) return fail(pathError("open", shown + "/" + name, errno));
    // Recursing right after pushing the folder puts each folder before its content; the prefix
    // grows as "a/", then "a/b/".
    if (auto st2 = listInto(child, shown + "/" + name, entry.path + "/", out, depth + 1); !st2) return st2;
  }
}

}  // namespace

Result<std::string> readFile(const std::string& path, std::uint64_t limit) {
  struct stat st {};
  auto fd = openRegular(path, limit, st);
  if (!fd) return fail(fd.error());
  return readAll(*fd, path, limit);
}

Result<std::string> readPrivateFile(const std::string& path, std::uint64_t limit) {
  struct stat st {};
  auto fd = openRegular(path, limit, st);
  if (!fd) return fail(fd.error());
  // Accepted owners are the effective user and root; mask 022 rejects group- or other-writable
  // modes, so 0644 passes and 0664 or 0646 fail.
  const bool ownerOk = st.st_uid == ::geteuid() || st.st_uid == 0;
  if (!ownerOk || (st.st_mode & 022) != 0) {
    ::close(*fd);
    return fail(Error("refusing " + path + ": owned by " + userName(st.st_uid) + " with mode " +
                      octal(static_cast<std::uint32_t>(st.st_mode)) +
                      "; it must be owned by you and writable by nobody else"));
  }
  return readAll(*fd, path, limit);
}

Result<std::unique_ptr<OutputFile>> createNewFile(const std::string& path, std::uint32_t mode) {
  // O_EXCL fails on anything already at `path`, a dangling link included, so nothing is created
  // through a link.
  int fd = openRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, static_cast<mode_t>(mode));
  if (fd < 0) return fail(pathError("create", path, errno));
  FdCloser closer(fd);
  // The umask may have taken bits away: the file gets exactly `mode`.
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return fail(pathError("chmod", path, errno));
  return std::unique_ptr<OutputFile>(std::make_unique<PosixOutputFile>(closer.release(), path));
}

Result<std::unique_ptr<OutputFile>> openForAppend(const std::string& path, std::uint32_t mode) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    // First tries an exclusive create; EEXIST means something is there, and the open below
    // examines it.
    int fd = openRetrying(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW, static_cast<mode_t>(mode));
    if (fd >= 0) {
      FdCloser closer(fd);
      if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return fail(pathError("chmod", path, errno));
      return std::unique_ptr<OutputFile>(std::make_unique<PosixOutputFile>(closer.release(), path));
    }
    if (errno != EEXIST) return fail(pathError("create", path, errno));
    // The existing thing is opened without following a link or waiting on a FIFO, then its kind
    // and owner are checked on the descriptor.
    fd = openRetrying(path, O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
      if (errno == ENOENT) continue;  // removed meanwhile: create it again
      return fail(pathError("open", path, errno));
    }
    FdCloser closer(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(pathError("stat", path, errno));
    if (!S_ISREG(st.st_mode)) return fail(Error("open " + path + ": not a regular file"));
    // An existing file keeps its mode; only a newly created one is set to exactly `mode`.
    if (st.st_uid != ::geteuid()) return fail(Error("open " + path + ": owned by " + userName(st.st_uid)));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::unique_ptr<OutputFile>(std::make_unique<PosixOutputFile>(closer.release(), path));
  }
  return fail(Error("open " + path + ": keeps disappearing"));
}

Result<std::uint64_t> regularFileSize(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    // Only ENOENT counts as size 0; a link or other kind at `path` is an error since lstat() does
    // not follow it.
    if (errno == ENOENT) return std::uint64_t{0};
    return fail(pathError("stat", path, errno));
  }
  if (!S_ISREG(st.st_mode)) return fail(Error(path + ": not a regular file"));
  return static_cast<std::uint64_t>(st.st_size);
}

Status setMode(const std::string& path, std::uint32_t mode) {
  // Opens the path to reach fchmod() on a descriptor, so a link is refused and a FIFO does not
  // stall the open.
  int fd = openRetrying(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(pathError("chmod", path, errno));
  FdCloser closer(fd);
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return fail(pathError("chmod", path, errno));
  return {};
}

Status renamePath(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return fail(pathError("rename " + from + " to", to, errno));
  return {};
}

Result<std::vector<TreeEntry>> listTree(const std::string& folder) {
  int fd = openRetrying(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (fd < 0) {
    // O_NOFOLLOW gives ELOOP for a link and O_DIRECTORY gives ENOTDIR for a file; both are
    // reported as not a real folder.
    if (errno == ELOOP || errno == ENOTDIR) return fail(Error(folder + ": not a real folder"));
    return fail(pathError("open", folder, errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(pathError("stat", folder, err));
  }
  if (st.st_uid != ::geteuid()) {
    ::close(fd);
    return fail(Error(folder + ": owned by " + userName(st.st_uid)));
  }
  std::vector<TreeEntry> out;
  if (auto listed = listInto(fd, folder, "", out, 0); !listed) return fail(listed.error());
  return out;
}

}  // namespace otx::platform
