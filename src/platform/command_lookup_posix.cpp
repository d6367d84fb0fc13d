/*
 * Resolves a program name to an executable path. A name with a slash is checked directly, and a
 * bare name is tried in each PATH directory in order. commandExists answers only for bare names,
 * by way of lookPath.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/command_lookup.h"

namespace otx::platform {
namespace {

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  // stat follows symlinks, so a link to an executable regular file counts; access with X_OK checks
  // execute permission for this process.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

Result<std::string> lookPath(std::string_view name) {
  std::string given(name);
  if (given.empty()) return fail("empty program name");
  if (given.find('/') != std::string::npos) {
    if (isExecutableFile(given)) return given;
    return fail("\"" + given + "\": not an executable file");
  }
  const char* env = std::getenv("PATH");
  // An unset PATH is read as empty, which the loop treats as one empty entry: the current
  // directory.
  std::string_view path = env ? env : "";
  while (true) {
    // For example, a PATH of "/bin::/usr/bin" tries /bin, then ./name, then /usr/bin.
    auto sep = path.find(':');
    std::string_view dir = path.substr(0, sep);
    // An empty entry means the current directory.
    std::string candidate = dir.empty() ? "./" + given : std::string(dir) + "/" + given;
    if (isExecutableFile(candidate)) return candidate;
    if (sep == std::string_view::npos) break;
    path.remove_prefix(sep + 1);
  }
  return fail("\"" + given + "\": executable file not found in PATH");
}

bool commandExists(std::string_view name) {
  // A bare command name only: a path is not a question about the search path.
  if (name.empty() || name.find('/') != std::string_view::npos) return false;
  return lookPath(name).has_value();
}

}  // namespace otx::platform
