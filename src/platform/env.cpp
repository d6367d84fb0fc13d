// Loading ".env" into this process's environment: the parser lives in base,
// the environment calls here.

#include "base/dotenv.h"
#include "platform/env.h"

namespace otx {

Status loadDotEnv(const std::filesystem::path& path) {
  return loadDotEnv(path, EnvAccess{
                              .get = [](const std::string& n) { return platform::getEnv(n); },
                              .set =
                                  [](const std::string& n, const std::string& v) {
                                    return platform::setEnv(n, v, /*overwrite=*/false);
                                  },
                          });
}

}  // namespace otx
