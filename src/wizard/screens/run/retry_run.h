#pragma once
// The overlay opened from a failed run's screen: start the setup afresh (the
// store emptied, the workflow from its first step) or walk the values already
// entered from the version step and run again.

#include <string>

#include "tea/model.h"
#include "ui/selection_list.h"
#include "wizard/screen_frame.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

class RetryRun {
 public:
  explicit RetryRun(Mode mode);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

  int position() const { return choices_.selected(); }

 private:
  Mode mode_;
  ScreenFrame frame_;
  ui::SelectionList choices_;
};

}  // namespace otx::wizard
