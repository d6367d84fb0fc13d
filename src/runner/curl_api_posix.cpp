#include <array>

#include "runner/curl_api.h"

namespace otx::runner {

std::span<const char* const> curlLibraryNames() {
  // The versioned name: the runtime package ships it, the -dev package only
  // adds the unversioned link.
  static constexpr std::array<const char*, 1> kNames{"libcurl.so.4"};
  return kNames;
}

}  // namespace otx::runner
