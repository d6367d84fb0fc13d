/*
 * Names the runner installation log and writes cleaned text to it. The path is worked out once per
 * process from the time of the first call and the working directory. Each appended text is
 * stripped of colour sequences and line controls before `writeToLog` writes it.
 */
#include "wizard/screens/runner_install/install_log.h"

#include <spdlog/spdlog.h>

#include <chrono>

#include "base/time_stamp.h"
#include "platform/filesystem.h"
#include "wizard/run_log.h"

namespace otx::wizard {

const std::string& runnerInstallLogPath() {
  // The lambda runs once, so every later call returns the same path and every attempt writes to
  // one file.
  static const std::string path = [] {
    const std::string name = "SarvikInstall_" + fileStamp(std::chrono::system_clock::now()) + ".log";
    auto here = platform::workingDirectory();
    // If the working directory cannot be read, the bare file name is used, so the log is opened
    // relative to the process.
    if (!here) {
      spdlog::debug("runner installation log stays relative: {}", here.error().message());
      return name;
    }
    return platform::joinPath(*here, name);
  }();
  return path;
}

std::string cleanLogText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\x1b') {
      // A colour sequence is skipped up to its "m". An ESC with no later "m" ends the loop, and
      // the rest of the text is dropped.
      const auto end = text.find('m', i);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c != '\n' && c != '\r' && c != '\t') {
      out += c;
    }
  }
  return out;
}

void appendRunnerInstallLog(const std::string& logPath, std::string_view text) {
  writeToLog(logPath, cleanLogText(text));
}

}  // namespace otx::wizard
