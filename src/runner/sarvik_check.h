#pragma once
// The command line's check for the task runner, run before every
// non-interactive command. When the runner is missing it offers the menu (or,
// forced, goes straight to the download screen); either way the process then
// ends and the operator runs the command again.

#include <functional>
#include <string_view>

#include "base/error.h"
#include "runner/sarvik_settings.h"
#include "tea/model.h"

namespace otx::runner {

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

// True when the runner is usable; false when the process must end (status 0).
bool checkDependencies(bool force);
bool checkDependencies(bool force, const SarvikSettings& settings, const SarvikCheckHooks& hooks);

// Runs the download screen to its end. A screen that cannot run is fatal.
void startSarvikDownload(const SarvikSettings& settings, const SarvikCheckHooks& hooks);

}  // namespace otx::runner
