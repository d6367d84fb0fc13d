#pragma once
// The SSH user the task runner logs in as on the remote hosts.

#include <optional>
#include <string>

#include "tea/model.h"
#include "ui/text_input.h"
#include "wizard/screen_frame.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

class SshUser {
 public:
  explicit SshUser(Mode mode);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  Values dataToSave() const;

  ScreenFrame frame_;
  ui::TextInput field_;
  std::optional<std::string> problem_;  // why ENTER was refused
};

}  // namespace otx::wizard
