#pragma once
// The wizard's own lines in the run's log file.

#include <string>

#include "wizard/data_store.h"

namespace otx::wizard {

// Appends "<RFC 3339 local time> <text>\n" to `logFile`, creating it when
// needed. A log that cannot be written ends the process (fatal log entry,
// terminal restored first).
void writeToLog(const std::string& logFile, const std::string& text);

// The run's log file name from the store's "config" ("" when absent).
std::string logFileOf(const Values& store);

}  // namespace otx::wizard
