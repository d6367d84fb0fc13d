#pragma once
// Both workflows, when the task runner is missing or of an unsupported
// version: explains the dependency and asks whether to install the runner
// now. "No" checks the runner again, so a runner installed by hand meanwhile
// lets the operator move on; otherwise the screen says what it found.

#include <cstdint>
#include <optional>
#include <string>

#include "tea/model.h"
#include "ui/selection_list.h"
#include "wizard/screen_frame.h"
#include "wizard/screens/runner_install/runner_hooks.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

// The answer of a runner version check, for the visit that asked (`visit`).
struct RunnerCheckedMsg {
  std::uint64_t visit = 0;
  RunnerVersion runner;
};

class InstallSarvik {
 public:
  InstallSarvik(Mode mode, RunnerHooks hooks);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  ScreenFrame frame_;
  ui::SelectionList choices_;
  RunnerHooks hooks_;
  Mode mode_;
  std::optional<RunnerVersion> found_;  // set when "No" found no usable runner
  bool checking_ = false;
  std::uint64_t visit_ = 0;
};

// A number no other visit of a screen has: answers to an earlier visit are ignored.
std::uint64_t newVisit();
// The check of the runner, run off the event loop.
tea::Cmd checkRunnerCmd(const RunnerHooks& hooks, std::uint64_t visit);

// "Install - Install Tolvane Sarvik" and its upgrade twin.
std::string runnerInstallTitle(Mode mode);

}  // namespace otx::wizard
