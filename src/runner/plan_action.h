#pragma once
// The cluster plan actions of the non-interactive commands: each runs one plan
// of the cluster-administration module through the task runner, with the
// operator's parameters document, and logs the runner's output line by line.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "runner/exec_sarvik.h"
#include "runner/secret_args.h"
#include "runner/shown_text.h"

namespace otx::runner {

// Failure errors, one per action, compared by identity.
inline const Error kQxadmBackupFailed{"qxadm backup failed"};
inline const Error kQxadmRestoreFailed{"qxadm restore failed"};
inline const Error kQxadmUpgradeFailed{"qxadm upgrade failed"};
inline const Error kQxadmConvertFailed{"qxadm convert failed"};
inline const Error kQxadmInstallFailed{"qxadm install failed"};
inline const Error kUnknownAction{"unknown action"};

struct PlanAction {
  std::string_view name;  // "install"
  std::string_view verb;  // "Installing", for the start message
  std::string_view plan;  // "qxadm::install"
  const Error* failure;   // kQxadmInstallFailed
};

// The table entry of `name`, or nullptr for an unknown action.
const PlanAction* findPlanAction(std::string_view name);

// What a plan action reaches outside through; tests replace these.
struct PlanActionHooks {
  // Starts the runner with the plan's arguments (execSarvikCommand).
  ExecSarvikFn exec;
  // The inventory step before every run (inventoryLocalInstallation).
  std::function<Status(std::string_view params)> prepareInventory;

  static PlanActionHooks real();
};

// Runs the plan of `action` with the parameters document `params` (the file's
// text as read) and the runner flags `flags` (appended after the document).
// Returns the action's failure error when the runner cannot be prepared or the
// plan ends with a non-zero status, kUnknownAction for an unknown action.
// Parameters that are not a JSON object (or nest too deeply) end the process
// (fatal) before anything of them is shown. The start message shows the
// document as written with "console_password" masked whatever its kind, and an
// inventory that cannot be prepared fails the action before the runner starts.
Status runQxadmAction(std::string_view action, std::string_view params, const std::vector<std::string>& flags);
Status runQxadmAction(std::string_view action, std::string_view params, const std::vector<std::string>& flags,
                      const PlanActionHooks& hooks);

// The runner arguments of one plan run: "plan run <plan> --params <document>"
// and the flags. A document too large for one argument is logged and fails
// with the action's failure error.
Result<std::vector<std::string>> planArguments(const PlanAction& action, std::string compactParams,
                                               const std::vector<std::string>& flags);

// The document with white space outside strings removed, key order and string
// bytes kept. Not a JSON object: fatal "Error params isnt a JSON: <reason>".
std::string compactJson(std::string_view text);

// The exit status of a run whose runner never started.
inline constexpr int kRunnerNotStarted = -1;

// How long the runner may be silent before the lines logged so far are
// written out; while lines come faster than this they are written in blocks.
inline constexpr std::chrono::milliseconds kRunnerQuietAfter{2};

// Takes every output line of `run` until its queue closes, logging each at info
// level as "<RFC 3339 time> <line>" (and keeping it in `keep` when given), then
// returns the run's exit status. Lines reach the log output in blocks while
// the runner keeps writing, and within kRunnerQuietAfter of it falling silent.
int logRunnerOutput(const SarvikRun& run, std::vector<std::string>* keep = nullptr);

// "[--user admin]": the flags separated by blanks inside brackets, with the
// value of a password flag masked.
std::string bracketList(const std::vector<std::string>& flags);

// The two-paragraph closing message logged after a successful action. The
// product page comes from OTX_PRODUCT_PAGE_URL, default kDefaultProductPage.
inline constexpr std::string_view kDefaultProductPage = "https://www.vennrick.example/products";
std::string closingMessage();

}  // namespace otx::runner
