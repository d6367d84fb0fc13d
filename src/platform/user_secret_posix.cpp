#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "base/crypto.h"
#include "platform/env.h"
#include "platform/filesystem.h"
#include "platform/user_secret.h"

namespace otx::platform {
namespace {

Error sysError(const std::string& what, int err) { return Error(what + ": " + std::strerror(err)); }

std::string octalMode(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The folder is opened once and every later step works through that
// descriptor, so the folder checked is the folder used even when a parent
// can be renamed by someone else. Whoever may write in it could swap the key
// for one they know, so it must be the user's own and closed to others.
Result<int> openSecretFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(sysError("opening " + folder, errno));
  struct stat st {};
  std::string problem;
  if (::fstat(fd, &st) != 0) {
    problem = std::strerror(errno);
  } else if (st.st_uid != ::geteuid()) {
    problem = "the folder belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  } else if ((st.st_mode & 022) != 0) {
    problem = "the folder can be written by others (mode " + octalMode(st.st_mode) + ")";
  }
  if (problem.empty()) return fd;
  ::close(fd);
  return fail(Error("refusing the key folder " + folder + ": " + problem));
}

// Reads the secret when the file is there; nullopt when it is not. Opening
// never waits: a FIFO or a device in the secret's place is refused at once.
Result<std::optional<std::string>> readSecret(int folderFd, const std::string& path,
                                              const std::string& name, std::size_t size) {
  int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::optional<std::string>{};
    if (errno == ELOOP) return fail(path + ": a link, not a regular file");
    return fail(sysError("opening " + path, errno));
  }
  Fd file(fd);
  struct stat st {};
  std::string secret(size, '\0');
  std::string problem;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "not a regular file";
  } else if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    problem = "readable by others or owned by another user";
  } else if (static_cast<std::size_t>(st.st_size) != size ||
             ::read(fd, secret.data(), size) != static_cast<ssize_t>(size)) {
    problem = "damaged";
  }
  if (!problem.empty()) return fail(path + ": " + problem);
  return std::optional<std::string>(std::move(secret));
}

}  // namespace

Result<std::string> userSecretFolder() {
  if (auto xdg = getEnv("XDG_CONFIG_HOME"); xdg && !xdg->empty() && (*xdg)[0] == '/') {
    return *xdg + "/otx";
  }
  std::string home = getEnv("HOME").value_or("");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home.empty()) return fail("no home folder for the current user");
  return home + "/.config/otx";
}

Result<std::string> userSecret(const std::string& folder, const std::string& name, std::size_t size) {
  if (auto made = makeDirectories(folder, 0700); !made) return fail(made.error());
  auto opened = openSecretFolder(folder);
  if (!opened) return fail(opened.error());
  Fd dir(*opened);
  const std::string path = folder + "/" + name;
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto existing = readSecret(dir.get(), path, name, size);
    if (!existing) return fail(existing.error());
    if (*existing) return **existing;

    auto fresh = crypto::randomBytes(size);
    if (!fresh) return fail(fresh.error());
    // O_EXCL: when two processes race, one creates and the other reads it back.
    int fd = ::openat(dir.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return fail(sysError("creating " + path, errno));
    const bool ok = ::write(fd, fresh->data(), size) == static_cast<ssize_t>(size) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
      ::unlinkat(dir.get(), name.c_str(), 0);
      return fail("writing " + path + " failed");
    }
    return *fresh;
  }
  return fail(path + ": created and removed while being read");
}

}  // namespace otx::platform
