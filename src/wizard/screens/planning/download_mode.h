#pragma once
// Whether the product package can be fetched by the nodes themselves
// ("direct") or must pass through the operator's workstation first
// ("sarvikhost", an air-gapped installation).

#include "wizard/screens/choice_screen.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

class DownloadMode : public ChoiceScreen {
 public:
  explicit DownloadMode(Mode mode);
};

}  // namespace otx::wizard
