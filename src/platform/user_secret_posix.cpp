#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Reads the secret when the file is there; nullopt when it is not.
Result<std::optional<std::string>> readSecret(const std::string& path, std::size_t size) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::optional<std::string>{};
    return fail(sysError("opening " + path, errno));
  }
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
  ::close(fd);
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
  const std::string path = folder + "/" + name;
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto existing = readSecret(path, size);
    if (!existing) return fail(existing.error());
    if (*existing) return **existing;

    auto fresh = crypto::randomBytes(size);
    if (!fresh) return fail(fresh.error());
    // O_EXCL: when two processes race, one creates and the other reads it back.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return fail(sysError("creating " + path, errno));
    const bool ok = ::write(fd, fresh->data(), size) == static_cast<ssize_t>(size) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
      ::unlink(path.c_str());
      return fail("writing " + path + " failed");
    }
    return *fresh;
  }
  return fail(path + ": created and removed while being read");
}

}  // namespace otx::platform
