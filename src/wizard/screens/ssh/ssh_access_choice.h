#pragma once
// Whether the task runner needs SSH credentials to reach the remote hosts;
// the answer decides whether the user and credential steps follow.

#include "wizard/screens/choice_screen.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

class SshAccessChoice : public ChoiceScreen {
 public:
  explicit SshAccessChoice(Mode mode);
};

}  // namespace otx::wizard
