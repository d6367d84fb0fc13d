/*
 * Reads and changes the process environment on POSIX systems through getenv, setenv and unsetenv,
 * and turns errno into error text.
 */
#include "platform/env.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>


namespace otx::platform {

std::optional<std::string> getEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  // The value is copied into the returned string, so the caller does not keep pointing into the
  // environment.
  return std::string(value);
}

Status setEnv(const std::string& name, const std::string& value, bool overwrite) {
  // With overwrite 0, setenv leaves an existing value in place and still reports success, which
  // gives the add-only-when-absent rule.
  if (::setenv(name.c_str(), value.c_str(), overwrite ? 1 : 0) != 0) {
    // A name that is empty or contains '=' makes setenv fail with EINVAL, and its strerror text
    // becomes the error's cause.
    return failWrap(fmt::format("set environment variable {}", name), Error(std::strerror(errno)));
  }
  return {};
}

Status unsetEnv(const std::string& name) {
  if (::unsetenv(name.c_str()) != 0) {
    return failWrap(fmt::format("unset environment variable {}", name),
                    Error(std::strerror(errno)));
  }
  return {};
}

}  // namespace otx::platform
