/*
 * Resolves a program name to the executable file it would run on Windows, and separately asks
 * PowerShell whether a command exists. lookPath treats a name holding a slash, backslash or colon
 * as a path; otherwise it tries each PATH directory in order. For each candidate, withExtension
 * accepts the candidate as given when it already has an extension and is a file, and otherwise
 * appends each PATHEXT extension in turn.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cctype>
#include <vector>

#include "platform/command_lookup.h"
#include "platform/env.h"
#include "platform/process.h"

namespace otx::platform {
namespace {

// The wide buffer is sized from a first conversion call; passing -1 as the length makes n count
// the terminator as well.
bool isFile(const std::string& path) {
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), n);
  const DWORD attrs = ::GetFileAttributesW(wide.c_str());
  // A directory named like a program, e.g. "C:\\tools\\git.exe\\", does not count as a match.
  return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

// Keeps empty pieces, so "C:\\bin;;D:\\x;" gives "C:\\bin", "", "D:\\x", "", and an empty text
// gives one empty piece; callers skip the empty ones.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(sep, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

bool hasExtension(const std::string& name) {
  const auto slash = name.find_last_of("\\/");
  const auto dot = name.find_last_of('.');
  // A dot counts only after the last separator: "C:\\tools.d\\git" has no extension, while
  // "git.exe" has one.
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// `base` itself when it names a file with an extension, else `base` with the
// first executable extension of PATHEXT that names a file.
Result<std::string> withExtension(const std::string& base) {
  // A base such as "a.b" that is not itself a file still goes on to try "a.b.COM", "a.b.EXE" and
  // so on.
  if (hasExtension(base) && isFile(base)) return base;
  const std::string exts = getEnv("PATHEXT").value_or(".COM;.EXE;.BAT;.CMD");
  for (const auto& ext : split(exts, ';')) {
    if (!ext.empty() && isFile(base + ext)) return base + ext;
  }
  return fail("not found");
}

}  // namespace

Result<std::string> lookPath(std::string_view name) {
  std::string given(name);
  if (given.empty()) return fail("empty program name");
  // A name with a separator or a drive colon is only ever checked where it points, and PATH is not
  // searched for it.
  if (given.find_first_of("\\/:") != std::string::npos) {
    auto found = withExtension(given);
    if (found) return found;
    return fail("\"" + given + "\": not an executable file");
  }
  // The current directory is not searched: a file dropped into the working
  // directory must not stand in for a system command.
  for (const auto& dir : split(getEnv("PATH").value_or(""), ';')) {
    // Empty entries come from doubled or trailing semicolons in PATH.
    if (dir.empty()) continue;
    auto found = withExtension(dir + "\\" + given);
    if (found) return found;
  }
  return fail("\"" + given + "\": executable file not found in PATH");
}

bool commandExists(std::string_view name) {
  if (name.empty()) return false;
  // Runs "powershell gcm <name>" with its output discarded, and counts the command as present only
  // when the process starts and exits with code 0.
  Process process(ProcessOptions{"powershell", {"gcm", std::string(name)}, {}});
  process.setStdout(OutputMode::kDiscard);
  process.setStderr(OutputMode::kDiscard);
  if (!process.start()) return false;
  auto code = process.wait();
  return code && *code == 0;
}

}  // namespace otx::platform
