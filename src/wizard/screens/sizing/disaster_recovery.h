#pragma once
// Sizing stage: whether to set up disaster recovery (a replica of the primary
// server, and of the database on large installations).

#include <string>

#include "tea/model.h"
#include "ui/selection_list.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

class DisasterRecovery {
 public:
  DisasterRecovery();

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  Values dataToSave() const;

  ScreenFrame frame_;
  ui::SelectionList choices_;
};

}  // namespace otx::wizard
