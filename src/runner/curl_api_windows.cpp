#include <array>

#include "runner/curl_api.h"

namespace otx::runner {

std::span<const char* const> curlLibraryNames() {
  // The names of the official Windows builds; the library is looked for
  // beside otx.exe and in System32 only (see DynamicLibrary::open).
  static constexpr std::array<const char*, 2> kNames{"libcurl-x64.dll", "libcurl.dll"};
  return kNames;
}

}  // namespace otx::runner
