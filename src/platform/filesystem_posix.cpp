#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/filesystem.h"

namespace otx::platform {

namespace {

// "<op> <path>: <reason>"; a missing path wraps kNotExist instead.
Error pathError(std::string_view op, const std::string& path, int err) {
  std::string context = std::string(op) + " " + path;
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
      data = data.subspan(static_cast<std::size_t>(n));
    }
    return {};
  }

  Status close() override {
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
    int fd = openRetrying(path, O_RDONLY);
    if (fd < 0) return fail(pathError("open", path, errno));
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return std::unique_ptr<InputFile>(std::make_unique<PosixInputFile>(fd, path));
  }

  Status writeFile(const std::string& path, std::string_view data, std::uint32_t mode) override {
    // O_NOFOLLOW: a link planted in the file's place is refused, not written through.
    int fd = openRetrying(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, static_cast<mode_t>(mode));
    if (fd < 0) return fail(pathError("open", path, errno));
    PosixOutputFile out(fd, path);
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

Status makeDirectories(const std::string& path, std::uint32_t mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return fail(pathError("mkdir", path, ENOTDIR));
  }
  // Create the parents first, from the top.
  std::string::size_type slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (auto parent = makeDirectories(path.substr(0, slash), mode); !parent) return parent;
  }
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0) {
    int err = errno;
    // Made meanwhile by someone else: fine when it is a folder.
    if (err == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return fail(pathError("mkdir", path, err));
  }
  return {};
}

Status removeAll(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  if (ec) return fail(Error("remove " + path + ": " + ec.message()));
  return {};
}

Result<std::string> readFile(const std::string& path) {
  int fd = openRetrying(path, O_RDONLY);
  if (fd < 0) return fail(pathError("open", path, errno));
  PosixInputFile in(fd, path);
  std::string content;
  std::byte buf[16 * 1024];
  for (;;) {
    auto n = in.read(buf);
    if (!n) return fail(n.error());
    if (*n == 0) return content;
    content.append(reinterpret_cast<const char*>(buf), *n);
  }
}

Result<std::unique_ptr<OutputFile>> createFile(const std::string& path, std::uint32_t mode) {
  int fd = openRetrying(path, O_WRONLY | O_CREAT | O_TRUNC, static_cast<mode_t>(mode));
  if (fd < 0) return fail(pathError("open", path, errno));
  return std::unique_ptr<OutputFile>(std::make_unique<PosixOutputFile>(fd, path));
}

}  // namespace otx::platform
