#pragma once
// Opening a shared library while the program runs, for optional libraries
// that only some commands need: the program does not pay for loading them at
// start, and a machine without them still runs every other command.

#include <memory>
#include <span>
#include <string>

#include "base/error.h"

namespace otx::platform {

class DynamicLibrary {
 public:
  // Opens the first of `names` the system's loader finds (file names, looked
  // up the loader's usual way). The error names every candidate and the
  // loader's reason for the last one.
  static Result<DynamicLibrary> open(std::span<const char* const> names);

  // The address of the exported symbol `name`; an error when it is missing.
  Result<void*> symbol(const char* name) const;

  // Sets the function pointer `target` to the exported function `name`.
  template <class Fn>
  Status bind(const char* name, Fn& target) const {
    auto address = symbol(name);
    if (!address) return fail(address.error());
    target = reinterpret_cast<Fn>(*address);
    return {};
  }

  // The name it was opened by.
  const std::string& name() const { return name_; }

  // Movable; the library stays loaded until the last copy is gone.
  DynamicLibrary(DynamicLibrary&&) noexcept = default;
  DynamicLibrary& operator=(DynamicLibrary&&) noexcept = default;

 private:
  DynamicLibrary(std::shared_ptr<void> handle, std::string name)
      : handle_(std::move(handle)), name_(std::move(name)) {}
  std::shared_ptr<void> handle_;
  std::string name_;
};

}  // namespace otx::platform
