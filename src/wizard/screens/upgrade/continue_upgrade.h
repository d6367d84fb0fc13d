#pragma once
// After a successful conversion: go on to the upgrade now, or leave.

#include <string>

#include "tea/model.h"
#include "ui/selection_list.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

class ContinueUpgrade {
 public:
  ContinueUpgrade();

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  ScreenFrame frame_;
  ui::SelectionList choices_;
};

}  // namespace otx::wizard
