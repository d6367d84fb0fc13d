#pragma once
// The overlay after a failed discovery: the summary run's output, where the
// log is, and CTRL+R to start the upgrade workflow again with every stored
// value kept.

#include <string>
#include <vector>

#include "wizard/screens/run/run_failure.h"

namespace otx::wizard {

RunFailure installDetailsFail(const std::vector<std::string>& lines, std::string logFilePath);

}  // namespace otx::wizard
