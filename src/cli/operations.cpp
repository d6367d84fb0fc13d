#include "cli/operations.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/dry_run.h"
#include "cli/press_enter.h"
#include "cli/project_check.h"
#include "cli/sarvik_check.h"
#include "cli/upgrade_check.h"
#include "platform/signals.h"
#include "platform/tty.h"
#include "preflight/system_hooks.h"
#include "runner/plan_action.h"
#include "tea/program.h"

namespace otx::cli {

const Error kWizardFailedToStartUp("wizard failed to start up");
const Error kDryRunNotForWizard("--dry-run applies to the non-interactive commands only");

namespace {

// Inline, with the keys read in raw mode; where no screen can be drawn (a
// terminal that cannot place the cursor) a line read from standard input.
void waitForEnter() {
  tea::Program program(tea::Model(PressEnterModel{}), tea::ProgramOptions{});
  auto final = program.run();
  if (!final) {
    spdlog::debug("Waiting for ENTER without a screen: {}", final.error().message());
    std::fputs("Press ENTER to continue.\n", stdout);
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return;
  }
  // CTRL+C ends the program as the interrupt it stands for, as it did before
  // the wizard had the terminal.
  if (const auto* waited = final->as<PressEnterModel>(); waited && waited->interrupted()) {
    platform::exitBySignal(platform::Signal::kInterrupt);
  }
}

}  // namespace

Operations realOperations() {
  Operations ops;
  ops.runAction = [](const std::string& action, const std::string& params,
                     const std::vector<std::string>& runnerArgs) {
    return runner::runQxadmAction(action, params, runnerArgs);
  };
  ops.showAction = printDryRun;
  ops.upgradeCheck = [](const std::string& params, const std::vector<std::string>& runnerArgs) {
    return upgradePreCheck(params, runnerArgs);
  };
  ops.wizard = [](const std::string&, const std::string&) -> Status {
    // Said here too, because `otx` alone ends with status 0 and prints no error.
    spdlog::error(
        "The interactive wizard is not part of this build yet. Use the install, upgrade, convert, "
        "backup and restore commands with a parameters file.");
    return failWrap("the interactive wizard is not part of this build", kWizardFailedToStartUp);
  };
  ops.checkDependencies = [](bool force) { return cli::checkDependencies(force); };
  ops.initialiseProject = initialiseProject;
  ops.terminalSize = [] {
    const auto size = platform::stdoutTerminalSize();
    return std::pair<int, int>{size.width, size.height};
  };
  ops.waitForEnter = waitForEnter;
  ops.preflight = [](const preflight::Inventory& inventory, const preflight::PreflightOptions& options) {
    // An interrupt, termination or hang-up ends every connection at once;
    // the program then ends as the signal would have ended it.
    preflight::PreflightHooks hooks = preflight::systemHooks();
    std::atomic<int> stoppedBy{-1};
    auto stop = platform::subscribeSignals(
        {platform::Signal::kInterrupt, platform::Signal::kTerminate, platform::Signal::kHangUp},
        [&stoppedBy, cancel = hooks.cancel](platform::Signal s) {
          int none = -1;
          stoppedBy.compare_exchange_strong(none, static_cast<int>(s));
          cancel.cancel();
        });
    auto results = preflight::runPreflight(inventory, options, hooks);
    stop.reset();
    if (const int s = stoppedBy.load(); s >= 0) {
      std::fputs("Preflight cancelled.\n", stderr);
      platform::exitBySignal(static_cast<platform::Signal>(s));
    }
    return results;
  };
  return ops;
}

}  // namespace otx::cli
