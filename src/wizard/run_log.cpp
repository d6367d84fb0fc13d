#include "wizard/run_log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "base/time_stamp.h"

namespace otx::wizard {

void writeToLog(const std::string& logFile, const std::string& text) {
  const std::string line = rfc3339(std::chrono::system_clock::now()) + " " + text + "\n";
  std::FILE* f = std::fopen(logFile.c_str(), "a");
  if (!f) log::fatal("writing the log file \"" + logFile + "\": " + std::strerror(errno));
  const bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  if (std::fclose(f) != 0 || !written) {
    log::fatal("writing the log file \"" + logFile + "\": " + std::strerror(errno));
  }
}

std::string logFileOf(const Values& store) {
  auto config = readStringMap(store, kConfigKey);
  if (!config) return {};
  auto it = config->find(kConfigLogFile);
  return it == config->end() ? std::string() : it->second;
}

}  // namespace otx::wizard
