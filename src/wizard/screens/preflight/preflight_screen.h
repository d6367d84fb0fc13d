#pragma once
// The checks before a run, on a screen of their own over the review (an
// overlay: the workflow's steps do not change). Every host the run names is
// checked at once, and a grid fills in as the hosts answer. Then:
//   every check passed   ENTER starts the run;
//   warnings only        ENTER starts it past them;
//   a check failed       CTRL+B leads back to the answer at fault (or to the
//                        review when the host itself is at fault), CTRL+R
//                        checks again, and CTRL+Y asks once more, naming the
//                        failures, before the run starts anyway.
// CTRL+B while the checks run stops them and goes back to the review; so does
// leaving the screen any other way.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "preflight/preflight_run.h"
#include "tea/model.h"
#include "ui/spinner.h"
#include "ui/viewport.h"
#include "wizard/run/mailbox.h"
#include "wizard/screen_frame.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

// Runs the checks of an inventory: `found` is given what is found as it is
// found, from other threads; `cancel` ends the checks early.
using PreflightChecks = std::function<preflight::CheckResults(
    const preflight::Inventory& inventory, const preflight::PreflightOptions& options,
    std::function<void(const preflight::CheckResults&)> found, preflight::RunCanceller cancel)>;

// The real checks, with the settings of the environment.
PreflightChecks systemPreflightChecks();

// Whether the review leads to the checks: on unless OTX_WIZARD_PREFLIGHT is
// "off" (or "0", "no", "false").
bool wizardPreflightEnabled();

class PreflightScreen {
 public:
  PreflightScreen(Mode mode, PreflightChecks checks);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  enum class Phase { kWaitingForData, kChecking, kDone, kConfirming };
  // One round of checks: what was found so far, and how to stop it. The
  // checks stop when the last copy of the screen that started them is gone.
  struct Attempt;

  void receive(const Values& values);
  tea::Cmd start();
  void stop();
  tea::Cmd takeMail();
  void finish(preflight::CheckResults results);
  void refreshFound();
  bool failed() const;
  void setKeys();
  void fit(ui::Viewport& box) const;
  std::string above() const;
  std::string below() const;
  std::string content(int width) const;

  Mode mode_;
  PreflightChecks checks_;
  ScreenFrame frame_;
  Phase phase_ = Phase::kWaitingForData;
  preflight::Inventory inventory_;
  preflight::PreflightOptions options_;
  std::string inventoryError_;  // the parameters name no host to check
  std::shared_ptr<Attempt> attempt_;
  Mailbox mailbox_;
  preflight::CheckResults found_;  // while checking: what has come in
  preflight::CheckResults results_;  // once done: every check, sorted
  ui::Spinner spinner_;
  ui::Viewport box_;
};

}  // namespace otx::wizard
