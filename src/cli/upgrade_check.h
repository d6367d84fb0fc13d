#pragma once
// The non-interactive upgrade pre-check: asks the current installation for its
// summary and refuses an upgrade it cannot take.

#include <string>
#include <vector>

#include "base/error.h"
#include "runner/plan_action.h"

namespace otx::cli {

extern const Error kConversionRequired;       // "conversion required"
extern const Error kNewerQxVersionRequired;   // "newer qx version required"
extern const Error kQxVersionUnreadable;      // "qx version could not be read"

// Succeeds when the upgrade may run. Fails with kConversionRequired,
// kNewerQxVersionRequired, kQxVersionUnreadable or the upgrade action's
// failure error when the summary plan could not run or failed.
// The summary plan runs through `hooks` (the plan actions' runner and
// inventory step).
Status upgradePreCheck(const std::string& params, const std::vector<std::string>& runnerArgs);
Status upgradePreCheck(const std::string& params, const std::vector<std::string>& runnerArgs,
                       const runner::PlanActionHooks& hooks);

}  // namespace otx::cli
