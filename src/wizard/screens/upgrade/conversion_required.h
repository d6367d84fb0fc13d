#pragma once
// The installation must be converted before it can be upgraded: shows the
// discovered components and asks whether to look at the changes.

#include <string>

#include "tea/model.h"
#include "ui/selection_list.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

// The upgrade workflow's step that asks for SSH access: where going back
// from the discovered installation lands, after the workflow restarts.
inline constexpr const char* kSshAccessStepName = "sshcredentials";

// In order: the workflow restarts, then the SSH access step shows.
tea::Cmd backToSshAccessCmd();

class ConversionRequired {
 public:
  ConversionRequired();

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  ScreenFrame frame_;
  ui::SelectionList choices_;
  std::string currentInfo_;
};

}  // namespace otx::wizard
