#pragma once
// The overlay that asks before the wizard ends. Staying closes it and the
// screen underneath reloads its values; leaving quits (the session record is
// written on the way out).

#include <string>

#include "tea/model.h"
#include "ui/selection_list.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

class ExitWarning {
 public:
  ExitWarning();

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  ScreenFrame frame_;
  ui::SelectionList choices_;
};

}  // namespace otx::wizard
