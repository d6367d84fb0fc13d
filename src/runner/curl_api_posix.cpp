#include "runner/curl_api.h"

#include <array>
#include <mutex>
#include <optional>

#include "base/crypto.h"

namespace otx::runner {
std::span<const char* const> curlLibraryNames() {
  // The versioned name: the runtime package ships it, the -dev package only
  // adds the unversioned link.
  static constexpr std::array<const char*, 1> kNames{"libcurl.so.4"};
  return kNames;
}

Result<CurlApi> loadCurlApi(std::span<const char* const> names) {
  auto library = platform::DynamicLibrary::open(names);
  if (!library) {
    return failWrap("downloads need libcurl, which is not installed (on Debian and Ubuntu: the package libcurl4)",
                    library.error());
  }
  CurlApi api;
  api.library = std::make_shared<platform::DynamicLibrary>(std::move(*library));
  const platform::DynamicLibrary& lib = *api.library;
  for (const Status& bound : {lib.bind("curl_global_init", api.globalInit), lib.bind("curl_easy_init", api.easyInit),
                              lib.bind("curl_easy_setopt", api.easySetopt),
                              lib.bind("curl_easy_perform", api.easyPerform),
                              lib.bind("curl_easy_getinfo", api.easyGetinfo),
                              lib.bind("curl_easy_cleanup", api.easyCleanup),
                              lib.bind("curl_easy_strerror", api.easyStrerror)}) {
    if (!bound) return failWrap("the libcurl found cannot serve downloads", bound.error());
  }
  return api;
}

Result<const CurlApi*> curlApi() {
  static std::once_flag once;
  // Loaded once and never unloaded, not even at exit: threads that ran the
  // library's code keep references to its thread-local storage, and the leak
  // check that runs at exit reads them.
  static auto& loaded = *new std::optional<Result<CurlApi>>();
  std::call_once(once, [] {
    // libcurl's TLS takes its policy (protocol versions, cipher levels) from
    // the system's OpenSSL configuration, which start-up skipped.
    crypto::loadSystemConfig();
    auto api = loadCurlApi(curlLibraryNames());
    if (api) {
      if (const CURLcode code = api->globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        api = fail("libcurl could not be set up: " + std::string(api->easyStrerror(code)));
      }
    }
    loaded.emplace(std::move(api));
  });
  if (!*loaded) return fail(loaded->error());
  return &loaded->value();
}

}  // namespace otx::runner
