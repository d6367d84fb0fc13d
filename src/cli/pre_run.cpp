#include "cli/pre_run.h"

#include <spdlog/spdlog.h>

#include "base/log.h"
#include "cli/operations.h"
#include "cli/program_info.h"

namespace otx::cli {
namespace {

Status initialiseProject() {
  if (auto st = operations().initialiseProject(); !st) {
    return failWrap("error initialising project", st.error());
  }
  return {};
}

}  // namespace

bool toggleDebug(const std::string& commandName) {
  if (!flags().debug) {
    log::usePlain(spdlog::level::info);
    return false;
  }
  log::setLevel(spdlog::level::debug);
  spdlog::info("Debug logs enabled");
  if (commandName == "wizard") {
    if (!log::useFile(logFileName())) {
      spdlog::warn("Failed to open log file");
    }
  } else {
    log::useStandard(spdlog::level::debug);
  }
  return true;
}

Status preRun(const std::string& commandName, bool& endProcess) {
  toggleDebug(commandName);
  endProcess = false;
  if (!operations().checkDependencies(flags().forceSarvik)) {
    endProcess = true;
    return {};
  }
  return initialiseProject();
}

Status preRunWizard(const std::string& commandName) {
  toggleDebug(commandName);
  return initialiseProject();
}

}  // namespace otx::cli
