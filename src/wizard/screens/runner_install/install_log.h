#pragma once
// The runner installation log: "SarvikInstall_<time>.log" in the working
// directory, one file for the whole run of the program (every attempt appends
// to it), each line "<RFC 3339 local time> <text>" with the text cleaned.

#include <string>
#include <string_view>

namespace otx::wizard {

// The log's absolute path, fixed the first time it is asked for.
const std::string& runnerInstallLogPath();

// `text` without colour sequences (ESC up to the next "m"), line breaks,
// carriage returns and tabs.
std::string cleanLogText(std::string_view text);

// Appends one cleaned line to `logPath`. A log that cannot be written ends the process.
void appendRunnerInstallLog(const std::string& logPath, std::string_view text);

}  // namespace otx::wizard
