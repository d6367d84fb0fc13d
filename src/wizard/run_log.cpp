/*
 * Writes timestamped lines to the run's log file in two ways. writeToLog opens, appends and closes
 * the file for each line, and any failure ends the process. openRunLog opens the file once and
 * returns a function that appends to it and hands failures back to the caller. logFileOf supplies
 * the file name both take, read from the store's config.
 */
#include "wizard/run_log.h"

#include <chrono>
#include <memory>
#include <span>

#include "base/log.h"
#include "base/time_stamp.h"
#include "platform/filesystem.h"

namespace otx::wizard {

// The platform's append refuses a link or another user's file in the log's place.
void writeToLog(const std::string& logFile, const std::string& text) {
  const std::string line = rfc3339(std::chrono::system_clock::now()) + " " + text + "\n";
  auto file = platform::openForAppend(logFile, kLogFileMode);
  Status st = file ? (*file)->write(std::as_bytes(std::span(line.data(), line.size())))
                   : Status(fail(file.error()));
  if (st) st = (*file)->close();
  // A failed open, write or close all reach this one fatal report.
  if (!st) log::fatal("writing the log file \"" + logFile + "\": " + st.error().message());
}

Result<LogLines> openRunLog(const std::string& logFile) {
  if (logFile.empty()) return fail("the run has no log file");
  auto file = platform::openForAppend(logFile, kLogFileMode);
  if (!file) return fail(file.error());
  // The shared pointer keeps the lambda copyable, as std::function needs, and the file stays open
  // until the last copy of the function is gone.
  std::shared_ptr<platform::OutputFile> held = std::move(*file);
  return LogLines([held](const std::string& text) -> Status {
    const std::string line = rfc3339(std::chrono::system_clock::now()) + " " + text + "\n";
    return held->write(std::as_bytes(std::span(line.data(), line.size())));
  });
}

std::string logFileOf(const Values& store) {
  auto config = readStringMap(store, kConfigKey);
  // No config map and no log-file entry both give an empty name, which openRunLog refuses.
  if (!config) return {};
  auto it = config->find(kConfigLogFile);
  return it == config->end() ? std::string() : it->second;
}

}  // namespace otx::wizard
