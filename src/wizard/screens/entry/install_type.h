#pragma once
// The first screen: install, upgrade, or (when there is one) load a previous
// session. Also the screen shown when the operator goes back from a
// workflow's first step.

#include <functional>
#include <string>

#include "tea/model.h"
#include "ui/selection_list.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

class InstallType {
 public:
  // `sessionList` builds the list opened by the "Load" choice.
  explicit InstallType(std::function<tea::Model()> sessionList);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  tea::Cmd choose();
  Values dataToSave() const;

  ScreenFrame frame_;
  ui::SelectionList choices_;
  std::function<tea::Model()> sessionList_;
};

}  // namespace otx::wizard
