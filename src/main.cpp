// The console program's entry: settings from ".env", start-up logging, then
// the command tree.

#include <spdlog/spdlog.h>

#include <string>
#include <vector>

#include "base/crypto.h"
#include "base/dotenv.h"
#include "base/log.h"
#include "cli/command_tree.h"
#include "cli/operations.h"
#include "cli/program_info.h"
#include "platform/filesystem.h"
#include "runner/shown_text.h"
#include "wizard/wizard.h"

int main(int argc, char** argv) {
  otx::crypto::initialise();

  // The log file's name carries the start time: fix it before anything runs.
  (void)otx::cli::logFileName();

  auto loaded = otx::loadDotEnv(".env");
  otx::log::initStartup();
  // Said once logging is set up: a refused file or a skipped line changes what
  // the command does, so the operator hears of it without --debug.
  if (!loaded) {
    if (otx::isError(loaded.error(), otx::platform::kNotExist)) {
      spdlog::debug("Error loading .env file. {}", loaded.error().message());
    } else {
      spdlog::warn("Ignoring the .env file: {}", otx::runner::shownText(loaded.error().message()));
    }
  } else {
    for (const auto& problem : *loaded) spdlog::warn("Skipping a line of the .env file: {}", otx::runner::shownText(problem));
  }

  otx::cli::Operations operations = otx::cli::realOperations();
  operations.wizard = [](const std::string& version, const std::string& logFile) {
    return otx::wizard::wizard(version, logFile);
  };

  const std::vector<std::string> args(argv + 1, argv + argc);
  if (auto status = otx::cli::execute(otx::cli::kVersion, args, operations); !status) {
    spdlog::error("Error executing command. Error: {} Exiting...", otx::runner::shownText(status.error().message()));
    return 1;
  }
  return 0;
}
