#pragma once
// The overlay opened from a failed run's screen: start the setup afresh (the
// store emptied, the workflow from its first step) or walk the values already
// entered from the version step and run again.

#include "wizard/screens/choice_screen.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

class RetryRun : public ChoiceScreen {
 public:
  explicit RetryRun(Mode mode);
};

}  // namespace otx::wizard
