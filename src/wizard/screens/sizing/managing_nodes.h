#pragma once
// Sizing stage: how many nodes the installation will manage. The answer is
// stored as a count ("1999", "19999", "20000") that decides which later
// steps the install workflow shows.

#include <string>
#include <string_view>

#include "wizard/screens/choice_screen.h"

namespace otx::wizard {

// The count an option text stands for; "" for a text that is no option.
std::string managedNodeCount(std::string_view option);

class ManagingNodes : public ChoiceScreen {
 public:
  ManagingNodes();
};

}  // namespace otx::wizard
