/*
 * Reads and changes the process environment on Windows through the wide-character API, converting
 * between UTF-8 strings and UTF-16. getEnv is built on GetEnvironmentVariableW, and setEnv uses
 * getEnv to honor overwrite = false.
 */
#include "platform/env.h"

#include <windows.h>

#include <fmt/format.h>

#include <vector>


namespace otx::platform {

// The wide-character environment is the one child processes inherit; names
// and values are UTF-8 on our side.
namespace {

std::wstring widen(const std::string& s) {
  // An empty string returns early, since a zero-length input makes the conversion call fail and
  // return 0.
  if (s.empty()) return {};
  // The explicit length keeps the terminator out of the count, so out holds exactly the converted
  // characters.
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::string narrow(const std::wstring& s) {
  if (s.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

}  // namespace

std::optional<std::string> getEnv(const std::string& name) {
  const std::wstring wname = widen(name);
  // The error code is cleared first because a return of 0 is ambiguous: it means either the
  // variable is absent or its value is empty.
  SetLastError(ERROR_SUCCESS);
  const DWORD size = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
  if (size == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    // A 0 return without ERROR_ENVVAR_NOT_FOUND means the variable is set to an empty value.
    return std::string();
  }
  std::vector<wchar_t> buffer(size);
  // The first call's size includes the terminator and this call's result does not: for "abc", size
  // is 4 and got is 3.
  const DWORD got = GetEnvironmentVariableW(wname.c_str(), buffer.data(), size);
  return narrow(std::wstring(buffer.data(), got));
}

Status setEnv(const std::string& name, const std::string& value, bool overwrite) {
  // Add-only-when-absent is done by looking first: any set value, even an empty one, is kept.
  if (!overwrite && getEnv(name)) return {};
  if (!SetEnvironmentVariableW(widen(name).c_str(), widen(value).c_str())) {
    return fail(fmt::format("set environment variable {}: error {}", name, GetLastError()));
  }
  return {};
}

Status unsetEnv(const std::string& name) {
  // A null value removes the variable.
  if (!SetEnvironmentVariableW(widen(name).c_str(), nullptr)) {
    return fail(fmt::format("unset environment variable {}: error {}", name, GetLastError()));
  }
  return {};
}

}  // namespace otx::platform
