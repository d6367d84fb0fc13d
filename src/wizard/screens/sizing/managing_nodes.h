#pragma once
// Sizing stage: how many nodes the installation will manage. The answer is
// stored as a count ("1999", "19999", "20000") that decides which later
// steps the install workflow shows.

#include <string>
#include <string_view>

#include "tea/model.h"
#include "ui/selection_list.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

// The count an option text stands for; "" for a text that is no option.
std::string managedNodeCount(std::string_view option);

class ManagingNodes {
 public:
  ManagingNodes();

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  Values dataToSave() const;

  ScreenFrame frame_;
  ui::SelectionList choices_;
};

}  // namespace otx::wizard
