/*
 * Writes, renames and removes run records in the record folder, opened through platform::OwnFolder
 * with mode 0700 for the folder and 0600 for files. writeNewRecord stores the encoded parameters
 * under a free name, completeRecord renames a started record to its success_ or fail_ name, and
 * discardRecord deletes it. Both searches for a free name try numbered suffixes. FailureWatch
 * holds the parameters and a write callback. On a terminate, hang-up or interrupt signal it calls
 * the callback at most once under a mutex and keeps the resulting path for writtenPath().
 */
#include "wizard/run/outcome_record.h"

#include <spdlog/spdlog.h>

#include <filesystem>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/folder_safety.h"
#include "wizard/session_record.h"

namespace otx::wizard {
namespace {

// Names tried before giving up: far more records than one second of runs makes.
constexpr int kNameAttempts = 100;

constexpr std::uint32_t kFolderMode = 0700;
constexpr std::uint32_t kRecordMode = 0600;

// The path is relative to the working folder, in the same form the callers' records use.
std::string inFolder(const std::string& name) { return std::string(kRecordFolder) + "/" + name; }

}  // namespace

std::string absoluteOrSame(const std::string& path) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  // When absolute() fails, the input comes back unchanged and the reason goes only to the debug
  // log.
  if (ec) {
    spdlog::debug("error making {} absolute: {}", path, ec.message());
    return path;
  }
  return absolute.string();
}

std::string recordName(const std::string& prefix, const std::string& fileName, int attempt) {
  // Attempt 1 or less gives prefix + fileName; recordName("fail_", "upgrade_x.json", 3) gives
  // "fail_upgrade_x_3.json", and a name without a dot gets "_3" at its end.
  if (attempt <= 1) return prefix + fileName;
  const auto dot = fileName.rfind('.');
  const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot);
  return prefix + stem + "_" + std::to_string(attempt) + ext;
}

Result<std::string> writeNewRecord(const Values& params, const std::string& prefix, const std::string& fileName) {
  auto folder = platform::OwnFolder::open(kRecordFolder, kFolderMode);
  if (!folder) return fail(folder.error());
  // The record is encoded once, before the loop, and the same text is offered under each candidate
  // name.
  const std::string text = encodeRecord(params);
  for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
    const std::string name = recordName(prefix, fileName, attempt);
    auto written = folder->createFile(name, text, kRecordMode);
    if (written) return inFolder(name);
    // Only a taken name moves on to the next attempt; any other error ends the search.
    if (!isError(written.error(), platform::kFileExists)) return fail(written.error());
  }
  // The message names the first candidate, not the last one tried.
  return fail("no free name for the record " + inFolder(prefix + fileName));
}

Result<std::string> completeRecord(const std::string& started, bool succeeded, const std::string& fileName) {
  auto folder = platform::OwnFolder::open(kRecordFolder, kFolderMode);
  if (!folder) return fail(folder.error());
  // Only the file name of `started` is used, so the rename happens inside the record folder
  // whatever folder the path names.
  const std::string from = std::filesystem::path(started).filename().string();
  const std::string prefix = succeeded ? "success_" : "fail_";
  for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
    const std::string name = recordName(prefix, fileName, attempt);
    auto moved = folder->renameNew(from, name);
    if (moved) return inFolder(name);
    if (!isError(moved.error(), platform::kFileExists)) return fail(moved.error());
  }
  return fail("no free name for the record " + inFolder(prefix + fileName));
}

Status discardRecord(const std::string& started) {
  auto folder = platform::OwnFolder::open(kRecordFolder, kFolderMode);
  if (!folder) return fail(folder.error());
  return folder->removeFile(std::filesystem::path(started).filename().string());
}

FailureWatch::FailureWatch(Values params, std::string fileName, WriteFailure write)
    : state_(std::make_shared<State>()) {
  state_->params = std::move(params);
  state_->fileName = std::move(fileName);
  state_->write = std::move(write);
  // The handler captures the shared state, not `this`, so it still has params and the callback
  // while the subscription lasts.
  subscription_ = platform::holdSignals(
      {platform::Signal::kTerminate, platform::Signal::kHangUp, platform::Signal::kInterrupt},
      [state = state_](platform::Signal signal) { handle(*state, signal); });
}

void FailureWatch::onSignal(platform::Signal signal) {
  // A watch with no state does nothing.
  if (state_) handle(*state_, signal);
}

void FailureWatch::handle(State& state, platform::Signal signal) {
  // The hang-up is noted before the lock, so it is recorded even when the record was already
  // written.
  if (signal == platform::Signal::kHangUp) state.hungUp.store(true);
  std::lock_guard lock(state.mu);
  if (state.written) return;
  // `written` is set before the callback runs, so a later signal never writes again, even when
  // this attempt fails.
  state.written = true;
  // The screen may be drawn still: the reason goes to the debug log only; the
  // record written ahead of the run is there whatever happens here.
  auto path = state.write(state.params, state.fileName);
  if (!path) {
    spdlog::debug("error saving the failure record: {}", path.error().message());
    return;
  }
  // After a failed write `path` stays empty, and writtenPath() returns an empty text.
  state.path = *path;
}

std::string FailureWatch::writtenPath() const {
  if (!state_) return {};
  // Reads `path` under the same mutex that handle() holds while setting it.
  std::lock_guard lock(state_->mu);
  return state_->path;
}

}  // namespace otx::wizard
