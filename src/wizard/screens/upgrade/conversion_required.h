#pragma once
// The installation must be converted before it can be upgraded: shows the
// discovered components and asks whether to look at the changes.

#include "tea/cmd.h"
#include "wizard/screens/choice_screen.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

// In order: the workflow restarts, then the SSH access step shows.
tea::Cmd backToSshAccessCmd();

class ConversionRequired : public ChoiceScreen {
 public:
  ConversionRequired();
};

}  // namespace otx::wizard
