#pragma once
// The flags the command line collects and the outside-facing operations the
// commands call. Each operation is a replaceable function value, so tests can
// substitute the plan action, the upgrade pre-check, the wizard and the rest.

#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "cli/sarvik_check.h"

namespace otx::cli {

// Values of the root command's persistent flags.
struct CliFlags {
  std::vector<std::string> sarvikArgs;  // --sarvik-arg / -b, one value per occurrence
  bool forceSarvik = false;             // --force-sarvik
  bool debug = false;                   // --debug / -d
  bool dryRun = false;                  // --dry-run
};
CliFlags& flags();

// Returned by the default wizard entry until a wizard is linked in.
extern const Error kWizardFailedToStartUp;  // "wizard failed to start up"
// The wizard runs plans as the operator goes; it has no dry run.
extern const Error kDryRunNotForWizard;  // "--dry-run applies to the non-interactive commands only"

struct Operations {
  // Runs one cluster plan: action name, parameters text, runner arguments.
  std::function<Status(const std::string& action, const std::string& params,
                       const std::vector<std::string>& runnerArgs)>
      runAction;
  // In a dry run, takes runAction's place: shows the run without running it.
  std::function<Status(const std::string& action, const std::string& params,
                       const std::vector<std::string>& runnerArgs)>
      showAction;
  // The non-interactive upgrade pre-check: parameters text, runner arguments.
  std::function<Status(const std::string& params, const std::vector<std::string>& runnerArgs)>
      upgradeCheck;
  // The full-screen wizard: version text and log file name.
  std::function<Status(const std::string& version, const std::string& logFile)> wizard;
  // Whether the task runner is usable, and if not whether the process ends
  // well (the operator had it installed) or not (after offering or
  // performing the runner's installation).
  std::function<RunnerCheck(bool force)> checkDependencies;
  // Makes sure the project folder is present and valid.
  std::function<Status()> initialiseProject;
  // Columns and rows of the terminal on standard output (<= 0: unknown).
  std::function<std::pair<int, int>()> terminalSize;
  // Prints "Press ENTER to continue." and reads standard input up to a line break.
  std::function<void()> waitForEnter;
};

// The process-wide operations, set to the real implementations.
Operations& operations();

}  // namespace otx::cli
