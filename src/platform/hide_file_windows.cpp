/*
 * Windows side of the hidden-attribute calls. Each public call first converts the UTF-8 path to
 * UTF-16 with toWide, then reads the file's attributes through the wide API. hideFile writes those
 * attributes back with the hidden flag added. Failures become Errors that name the path and carry
 * the system's message from lastErrorText.
 */
#include <windows.h>

#include <string>

#include "platform/hide_file.h"

namespace otx::platform {

namespace {

// Turns a Win32 error code into the system's message text. FormatMessageA allocates the buffer,
// which LocalFree releases, and the trailing CR/LF the system appends is trimmed. With no message
// text the result is "error <code>".
std::string lastErrorText(DWORD code) {
  char* text = nullptr;
  DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string out = n > 0 ? std::string(text, n) : "error " + std::to_string(code);
  if (text != nullptr) LocalFree(text);
  while (!out.empty() && (out.back() == '\r' || out.back() == '\n')) out.pop_back();
  return out;
}

Result<std::wstring> toWide(const std::string& path) {
  // An empty path converts to an empty wide string without a system call.
  if (path.empty()) return std::wstring();
  // This first call passes no buffer and only measures the UTF-16 length. MB_ERR_INVALID_CHARS
  // makes malformed UTF-8 an error instead of replacement characters.
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                              nullptr, 0);
  if (n <= 0) return fail(Error("invalid path text " + path + ": " + lastErrorText(GetLastError())));
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  // This second call fills the buffer sized by the first. The input length is explicit, so no
  // terminator is counted or written.
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                      wide.data(), n);
  return wide;
}

}  // namespace

Status hideFile(const std::string& path) {
  auto wide = toWide(path);
  if (!wide) return fail(wide.error());
  // Adds the hidden flag to the attributes the file has; setting it alone
  // would clear the others (read-only, archive, not-indexed).
  const DWORD current = GetFileAttributesW(wide->c_str());
  if (current == INVALID_FILE_ATTRIBUTES) {
    return fail(Error("get attributes " + path + ": " + lastErrorText(GetLastError())));
  }
  if (!SetFileAttributesW(wide->c_str(), current | FILE_ATTRIBUTE_HIDDEN)) {
    return fail(Error("set attributes " + path + ": " + lastErrorText(GetLastError())));
  }
  return {};
}

// The attribute of the entry itself: a link is asked about, not its target.
Result<bool> isHidden(const std::string& path) {
  auto wide = toWide(path);
  if (!wide) return fail(wide.error());
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return fail(Error("read attributes " + path + ": " + lastErrorText(GetLastError())));
  }
  return (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

}  // namespace otx::platform
