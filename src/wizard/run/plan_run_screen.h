#pragma once
// The screen of a plan run (install, upgrade, conversion, the upgrade's
// discovery): it asks the store
// for the run's values, starts the runner, shows a spinner, the progress bar
// and the milestone lines while the runner works, logs every line, and gives
// way to the success or failure screen its setup names when the runner ends. It
// takes no input but scrolling: a run cannot be cancelled from it.
//
// A termination, hang-up or interrupt of the program during the run writes
// the run's failure record and the run goes on (outcome_record.h); after a
// hang-up the program ends once the run has ended, instead of showing the
// outcome screen to a terminal that is gone.
//
// Each visit runs once (unless its setup runs once an answer). Showing the screen again in the same visit (after an
// overlay such as the exit warning closed) carries on with the run; lines
// that came meanwhile were kept.

#include <memory>
#include <string>

#include "tea/model.h"
#include "ui/spinner.h"
#include "ui/viewport.h"
#include "wizard/run/plan_run.h"
#include "wizard/run/run_setup.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

// The data has arrived: start the run of this visit.
struct StartRunMsg {
  const void* run = nullptr;
};
// The runner's exit status, once its output has ended.
struct RunEndedMsg {
  const void* run = nullptr;
  int exitStatus = -1;
};

class PlanRunScreen {
 public:
  // Columns the bar leaves to the rest of the status line.
  static constexpr int kBarMargin = 40;
  // Rows of the screen outside the milestone frame.
  static constexpr int kOtherRows = 10;

  PlanRunScreen(RunSetup setup, RunHooks hooks);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

  // The run of the current visit; nullptr before init().
  const PlanRun* run() const { return run_.get(); }

 private:
  void newRun();
  tea::Next handleRun(const tea::Msg& msg);
  tea::Next end(int exitStatus);
  void resize(int width, int height);
  // The milestone rows into the frame, scrolled to the newest, when they
  // changed: at most once a frame, however fast lines come.
  void syncRows() const;
  std::string startErrorView() const;
  // The title's figures: the step's own once the run has them, else a fixed 98 of 100.
  void syncFigures();

  std::shared_ptr<const RunSetup> setup_;
  std::shared_ptr<const RunHooks> hooks_;
  std::shared_ptr<PlanRun> run_;
  ScreenFrame frame_;       // while the run goes: scrolling only
  ScreenFrame errorFrame_;  // the start error: the way out only
  ui::Spinner spinner_;
  mutable ui::Viewport viewport_;
  mutable bool rowsChanged_ = true;
  int width_;
};

}  // namespace otx::wizard
