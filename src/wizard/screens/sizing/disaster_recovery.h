#pragma once
// Sizing stage: whether to set up disaster recovery (a replica of the primary
// server, and of the database on large installations).

#include "wizard/screens/choice_screen.h"

namespace otx::wizard {

class DisasterRecovery : public ChoiceScreen {
 public:
  DisasterRecovery();
};

}  // namespace otx::wizard
