#pragma once
// The first screen: install, upgrade, or (when there is one) load a previous
// session. Also the screen shown when the operator goes back from a
// workflow's first step.

#include <functional>

#include "tea/model.h"
#include "wizard/screens/choice_screen.h"

namespace otx::wizard {

class InstallType : public ChoiceScreen {
 public:
  // `sessionList` builds the list opened by the "Load" choice.
  explicit InstallType(std::function<tea::Model()> sessionList);
};

}  // namespace otx::wizard
