#pragma once
// The overlay that asks before the wizard ends. Staying closes it and the
// screen underneath reloads its values; leaving quits (the session record is
// written on the way out).

#include "wizard/screens/choice_screen.h"

namespace otx::wizard {

class ExitWarning : public ChoiceScreen {
 public:
  ExitWarning();
};

}  // namespace otx::wizard
