#pragma once
// The wizard's own lines in the run's log file.

#include <cstdint>
#include <functional>
#include <string>

#include "base/error.h"
#include "wizard/data_store.h"

namespace otx::wizard {

// The log is the operator's alone (0600): it is created so, never through a
// link, and an existing one is appended to only when it is a regular file
// of the user's own.
inline constexpr std::uint32_t kLogFileMode = 0600;

// Appends "<RFC 3339 local time> <text>\n" to `logFile`, creating it when
// needed. A log that cannot be written ends the process (fatal log entry,
// terminal restored first).
void writeToLog(const std::string& logFile, const std::string& text);

// Appends "<RFC 3339 local time> <text>\n" to a log held open; a failed write
// (a full disk) is reported, never fatal.
using LogLines = std::function<Status(const std::string& text)>;

// Opens `logFile` for a run, before it starts, and holds it open for as long
// as the returned function lives.
Result<LogLines> openRunLog(const std::string& logFile);

// The run's log file name from the store's "config" ("" when absent).
std::string logFileOf(const Values& store);

}  // namespace otx::wizard
