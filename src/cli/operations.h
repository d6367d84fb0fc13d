#pragma once
// The flags the command line collects and the outside-facing operations the
// commands call. Each operation is a function value handed to the command
// tree, so tests can put their own plan action, upgrade pre-check, wizard and
// the rest in place of the real ones.

#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "cli/sarvik_check.h"
#include "preflight/preflight_run.h"

namespace otx::cli {

// Values of the root command's persistent flags.
struct CliFlags {
  std::vector<std::string> sarvikArgs;  // --sarvik-arg / -b, one value per occurrence
  bool forceSarvik = false;             // --force-sarvik
  bool debug = false;                   // --debug / -d
  bool dryRun = false;                  // --dry-run
  // install, upgrade and preflight's own flags.
  bool preflight = false;              // --preflight: the checks first, the plan only if none failed
  std::string ignorePreflightErrors;   // --ignore-preflight-errors=Name,...|all
};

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
  // The preflight checks of an inventory, with the access the plan would use.
  std::function<preflight::CheckResults(const preflight::Inventory& inventory,
                                        const preflight::PreflightOptions& options)>
      preflight;
  // Shows "Press ENTER to continue." and waits for ENTER, echoing no key.
  std::function<void()> waitForEnter;
};

// The real implementations; the wizard entry is the program's to give (it
// says the wizard is not part of the build until then).
Operations realOperations();

// What a command's hooks and action work with: the operations, and the flags
// of this invocation.
struct Invocation {
  const Operations& ops;
  const CliFlags& flags;
};

}  // namespace otx::cli
