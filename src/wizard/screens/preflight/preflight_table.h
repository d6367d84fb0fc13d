#pragma once
// What the preflight screen draws of the checks: a grid with one row per host
// (and per DNS alternative name) and one column per check, each cell the
// check's outcome or, while the check runs, a spinner frame; under it what
// the operator must read: the failures, the warnings, and the host keys to
// compare with the hosts' own.

#include <optional>
#include <string>

#include "preflight/check.h"
#include "preflight/inventory.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

// The grid, `width` cells wide. `pending` is drawn in the cells of checks not
// found yet; empty once the checks have ended (such cells stay blank).
std::string preflightGrid(const preflight::Inventory& inventory, const preflight::CheckResults& found,
                          const std::string& pending, int width);

// The failures, then the warnings, each with its reason wrapped to `width`,
// then what was skipped and why, then the host keys; empty when there is
// nothing to read.
std::string preflightFindings(const preflight::CheckResults& results, int width);

// Where the first failure leads back to: the step with the answer at fault,
// and the words for it ("the compiler hosts"). nullopt when no answer is at
// fault (the host itself is: its system, room or clock) or nothing failed.
struct AnswerAtFault {
  std::string step;
  std::string words;
};
std::optional<AnswerAtFault> answerAtFault(const preflight::Inventory& inventory,
                                           const preflight::CheckResults& results, Mode mode);

// "SshPort (c1.example.test), Sudo (qx1.example.test)": the failures, for a
// confirmation that names them.
std::string failedChecks(const preflight::CheckResults& results);

}  // namespace otx::wizard
