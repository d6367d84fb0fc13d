/*
 * Prepares the process before a command runs. The working folders are checked before the log is
 * set up and anything is written. preRun then asks whether the task runner is usable before
 * initialising the project. preRunWizard also checks the records folder but skips the runner
 * check. toggleDebug chooses the log sink: a file for the wizard, the standard stream otherwise,
 * or plain info-level output without debug.
 */
#include "cli/pre_run.h"

#include <spdlog/spdlog.h>

#include <memory>
#include <span>

#include "base/log.h"
#include "cli/operations.h"
#include "cli/program_info.h"
#include "platform/filesystem.h"
#include "platform/folder_safety.h"

namespace otx::cli {
namespace {

// Read and write for the owner only.
constexpr std::uint32_t kLogFileMode = 0600;

Status initialiseProjectFolder(const Operations& ops) {
  if (auto st = ops.initialiseProject(); !st) {
    return failWrap("error initialising project", st.error());
  }
  return {};
}

// The log's name is predictable, so it is opened without following a link
// and, when present, only if it is a file of ours.
bool useLogFile() {
  auto file = platform::openForAppend(logFileName(), kLogFileMode);
  if (!file) {
    spdlog::debug("{}", file.error().message());
    return false;
  }
  // The file moves into a shared_ptr so that every copy of the logging callback refers to the same
  // open file, which stays open while any copy lives.
  std::shared_ptr<platform::OutputFile> shared = std::move(*file);
  log::useFile([shared](std::string_view entry) {
    return shared->write(std::as_bytes(std::span(entry.data(), entry.size()))).has_value();
  });
  return true;
}

// The folders every command writes in (the project folder, the log, the
// records) must be the operator's alone: checked before anything is written.
Status checkWorkingFolders(bool withRecords) {
  auto cwd = platform::workingDirectory();
  if (!cwd) return failWrap("error getting working directory", cwd.error());
  if (auto st = platform::checkOwnFolder(*cwd); !st) return failWrap("unsafe working directory", st.error());
  if (!withRecords) return {};
  const std::string records = platform::joinPath(*cwd, "data");
  // A records folder that does not exist yet is accepted. Only one that exists and fails the
  // ownership check stops the run.
  if (auto st = platform::checkOwnFolder(records); !st && !isError(st.error(), platform::kNotExist)) {
    return failWrap("unsafe records folder", st.error());
  }
  return {};
}

}  // namespace

bool toggleDebug(bool debug, const std::string& commandName) {
  if (!debug) {
    log::usePlain(spdlog::level::info);
    return false;
  }
  log::setLevel(spdlog::level::debug);
  spdlog::info("Debug logs enabled");
  if (commandName == "wizard") {
    if (!useLogFile()) spdlog::warn("Failed to open log file");
  } else {
    log::useStandard(spdlog::level::debug);
  }
  return true;
}

Status preRun(const Invocation& run, const std::string& commandName, bool& endProcess) {
  endProcess = false;
  if (auto st = checkWorkingFolders(false); !st) return st;
  toggleDebug(run.flags.debug, commandName);
  // kInstalled ends the process with success and skips project initialisation. kMissing fails.
  // Only kUsable goes on to initialise the project.
  switch (run.ops.checkDependencies(run.flags.forceSarvik)) {
    case RunnerCheck::kUsable:
      break;
    case RunnerCheck::kInstalled:
      endProcess = true;
      return {};
    case RunnerCheck::kMissing:
      return fail(kSarvikNotInstalled);
  }
  return initialiseProjectFolder(run.ops);
}

// The wizard checks the records folder too and makes no runner check here.
Status preRunWizard(const Invocation& run, const std::string& commandName) {
  if (auto st = checkWorkingFolders(true); !st) return st;
  toggleDebug(run.flags.debug, commandName);
  return initialiseProjectFolder(run.ops);
}

}  // namespace otx::cli
