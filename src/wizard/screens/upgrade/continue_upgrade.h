#pragma once
// After a successful conversion: go on to the upgrade now, or leave.

#include "wizard/screens/choice_screen.h"

namespace otx::wizard {

class ContinueUpgrade : public ChoiceScreen {
 public:
  ContinueUpgrade();
};

}  // namespace otx::wizard
