#include <dlfcn.h>

#include "platform/dynamic_library.h"

namespace otx::platform {

Result<DynamicLibrary> DynamicLibrary::open(std::span<const char* const> names) {
  std::string tried;
  std::string reason = "no library name given";
  for (const char* name : names) {
    // RTLD_LOCAL: the library's symbols serve only lookups through this
    // handle and never interpose on what the program already uses.
    if (void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
      return DynamicLibrary(std::shared_ptr<void>(handle, [](void* h) { ::dlclose(h); }), name);
    }
    const char* text = ::dlerror();
    reason = text ? text : "unknown reason";
    if (!tried.empty()) tried += ", ";
    tried += name;
  }
  return fail("cannot load " + tried + ": " + reason);
}

Result<void*> DynamicLibrary::symbol(const char* name) const {
  ::dlerror();
  void* address = ::dlsym(handle_.get(), name);
  if (address == nullptr) {
    const char* text = ::dlerror();
    return fail("symbol " + std::string(name) + " missing from " + name_ + ": " +
                (text ? text : "null address"));
  }
  return address;
}

}  // namespace otx::platform
