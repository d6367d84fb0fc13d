#pragma once
// The command line's check for the task runner, run before every
// non-interactive command. When the runner is missing it offers the menu (or,
// forced, goes straight to the download screen); either way the process then
// ends and the operator runs the command again. Only a download and
// installation the operator asked for that went well ends with status 0.

#include <functional>
#include <string_view>

#include "base/error.h"
#include "runner/sarvik_settings.h"
#include "tea/model.h"

namespace otx::cli {

// What the check reaches outside through; tests replace these.
struct SarvikCheckHooks {
  std::function<bool(std::string_view)> commandExists;
  std::function<Status(std::string_view)> openBrowser;
  // Runs a model as an inline terminal program (no alternate screen) until it
  // quits and returns the final model.
  std::function<Result<tea::Model>(tea::Model)> runInline;
  // True when someone can answer the menu: standard input and output are
  // terminals.
  std::function<bool()> canPrompt;

  static SarvikCheckHooks real();
};

// What the check found, and so how the process goes on.
enum class RunnerCheck {
  kUsable,     // the runner is there: the command runs
  kInstalled,  // the operator had it downloaded and installed: the process
               // ends with status 0, the command is run again afterwards
  kMissing,    // nothing was installed (no one to ask, the operator declined,
               // or the download or installation failed): status 1
};

// Said when the command does not run because the runner is missing.
inline const Error kSarvikNotInstalled{
    "Sarvik is not installed, so the command did not run. Install it, or run the command again with "
    "--force-sarvik to download and install it"};

RunnerCheck checkDependencies(bool force);
RunnerCheck checkDependencies(bool force, const runner::SarvikSettings& settings, const SarvikCheckHooks& hooks);

// Runs the download screen to its end; true when the package was downloaded
// (or already there and trusted) and every installation step started well.
// A screen that cannot run is fatal.
bool startSarvikDownload(const runner::SarvikSettings& settings, const SarvikCheckHooks& hooks);

}  // namespace otx::cli
