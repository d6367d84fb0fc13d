#pragma once
// Whether the task runner needs SSH credentials to reach the remote hosts;
// the answer decides whether the user and credential steps follow.

#include <string>

#include "tea/model.h"
#include "ui/selection_list.h"
#include "wizard/screen_frame.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

class SshAccessChoice {
 public:
  explicit SshAccessChoice(Mode mode);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  Values dataToSave() const;

  Mode mode_;
  ScreenFrame frame_;
  ui::SelectionList choices_;
};

}  // namespace otx::wizard
