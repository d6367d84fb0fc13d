#include "wizard/run/outcome_record.h"

#include <spdlog/spdlog.h>

#include <filesystem>
#include <system_error>

#include "wizard/params_document.h"

namespace otx::wizard {

std::string absoluteOrSame(const std::string& path) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  if (ec) {
    spdlog::debug("error making {} absolute: {}", path, ec.message());
    return path;
  }
  return absolute.string();
}

FailureWatch::FailureWatch(Values params, std::string fileName, SaveOnce save)
    : subscription_(platform::subscribeSignals(
          {platform::Signal::kTerminate, platform::Signal::kHangUp},
          [params = std::move(params), fileName = std::move(fileName), save = std::move(save)](platform::Signal) {
            onSignal(params, fileName, save);
          })) {}

void FailureWatch::onSignal(const Values& params, const std::string& fileName, const SaveOnce& save) {
  const std::string path = outcomeRecordPath(false, fileName);
  if (auto st = save(params, path); !st) spdlog::debug("error saving {}: {}", path, st.error().message());
}

}  // namespace otx::wizard
