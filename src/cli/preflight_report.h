#pragma once
// The table `otx preflight` prints: one row per check and host, its result
// coloured on a terminal and plain in a pipe or file, then a summary line.
// Host names and reasons come from outside (the parameters file, the
// resolver, the hosts): a terminal gets them made harmless.

#include <string>

#include "cli/dry_run.h"
#include "preflight/check.h"

namespace otx::cli {

std::string preflightTable(const preflight::CheckResults& results, ReportOutput output);

// "12 checks: 9 passed, 1 warning, 2 failed, 0 skipped".
std::string preflightSummary(const preflight::CheckResults& results);

}  // namespace otx::cli
