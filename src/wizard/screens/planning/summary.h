#pragma once
// The review before a run: what the operator chose, one "label: value" line
// each, in a scrolling box, and how long the run usually takes. ENTER starts
// the next step (the run, or first the task runner's installation); when the
// screen is given the preflight checks, ENTER shows them first, over it.

#include <functional>
#include <string>

#include "tea/model.h"
#include "ui/viewport.h"
#include "wizard/screen_frame.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

// The lines of the install review for the values in `values`; a value that is
// missing or of another kind only drops its line.
std::string installSummary(const Values& values);
// The lines of the upgrade review.
std::string upgradeSummary(const Values& values);

class Summary {
 public:
  // `preflight` builds the checks' screen; unset: ENTER goes on at once.
  explicit Summary(Mode mode, std::function<tea::Model()> preflight = {});

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  // Sizes the box for the terminal and renders the lines into it.
  void fit(ui::Viewport& box) const;
  // The texts under the box.
  std::string below() const;

  Mode mode_;
  std::function<tea::Model()> preflight_;
  ScreenFrame frame_;
  std::string summary_;
  ui::Viewport box_;
};

}  // namespace otx::wizard
