// Loading ".env" into this process's environment: the parser lives in base,
// the environment and file calls here.

#include "base/dotenv.h"
#include "platform/env.h"
#include "platform/filesystem.h"

namespace otx {

Result<std::vector<std::string>> loadDotEnv(const std::string& path) {
  auto text = platform::readPrivateFile(path, platform::kSettingsFileLimit);
  if (!text) return fail(text.error());
  return applyDotEnv(*text, EnvAccess{
                                .get = [](const std::string& n) { return platform::getEnv(n); },
                                .set =
                                    [](const std::string& n, const std::string& v) {
                                      return platform::setEnv(n, v, /*overwrite=*/false);
                                    },
                            });
}

}  // namespace otx
