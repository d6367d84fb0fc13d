// The console program's entry: settings from ".env", start-up logging, then
// the command tree.

#include <spdlog/spdlog.h>

#include <string>
#include <vector>

#include "base/dotenv.h"
#include "base/log.h"
#include "cli/command_tree.h"
#include "cli/operations.h"
#include "cli/program_info.h"
#include "wizard/wizard.h"

int main(int argc, char** argv) {
  // The log file's name carries the start time: fix it before anything runs.
  (void)otx::cli::logFileName();

  if (auto loaded = otx::loadDotEnv(".env"); !loaded) {
    spdlog::debug("Error loading .env file. {}", loaded.error().message());
  }
  otx::log::initStartup();

  otx::cli::operations().wizard = [](const std::string& version, const std::string& logFile) {
    return otx::wizard::wizard(version, logFile);
  };

  const std::vector<std::string> args(argv + 1, argv + argc);
  if (auto status = otx::cli::Execute(otx::cli::kVersion, args); !status) {
    spdlog::error("Error executing command. Error: {} Exiting...", status.error().message());
    return 1;
  }
  return 0;
}
