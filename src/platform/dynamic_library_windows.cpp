/*
 * Loads shared libraries on Windows with LoadLibraryExA, using a restricted search, and looks up
 * their exports with GetProcAddress. lastErrorText turns the thread's last error code into a
 * message. Both open and symbol use it, so it must run right after the call that failed, before
 * anything else can change that code.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/dynamic_library.h"

namespace otx::platform {
namespace {

std::string lastErrorText() {
  const DWORD code = ::GetLastError();
  char* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the pointer
  // argument, which is why &text is cast and why LocalFree follows.
  const DWORD n = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // When no message text exists, the bare code is reported, in the form "error <code>".
  std::string message = n > 0 && text ? std::string(text, n) : "error " + std::to_string(code);
  if (text) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

}  // namespace

Result<DynamicLibrary> DynamicLibrary::open(std::span<const char* const> names) {
  std::string tried;
  std::string reason = "no library name given";
  for (const char* name : names) {
    // Only the application's folder and System32: never the working
    // directory, where anyone could have placed a library of that name.
    if (HMODULE module = ::LoadLibraryExA(name, nullptr,
                                          LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32)) {
      // The handle is shared, and FreeLibrary runs only when the last DynamicLibrary holding it is
      // destroyed.
      return DynamicLibrary(
          std::shared_ptr<void>(module, [](void* m) { ::FreeLibrary(static_cast<HMODULE>(m)); }), name);
    }
    // Each failure overwrites the reason, so only the last candidate's reason is kept; with no
    // names at all, the initial text stays.
    reason = lastErrorText();
    if (!tried.empty()) tried += ", ";
    tried += name;
  }
  return fail("cannot load " + tried + ": " + reason);
}

Result<void*> DynamicLibrary::symbol(const char* name) const {
  FARPROC address = ::GetProcAddress(static_cast<HMODULE>(handle_.get()), name);
  if (address == nullptr) {
    return fail("symbol " + std::string(name) + " missing from " + name_ + ": " + lastErrorText());
  }
  // FARPROC is a function pointer type; it is converted to void* to fit the shared interface, and
  // callers cast it back with bind.
  return reinterpret_cast<void*>(address);
}

}  // namespace otx::platform
