#pragma once
// The changes a conversion makes, and the typed confirmation: the operator
// must type CONVERT exactly before the conversion runs.

#include <string>

#include "tea/model.h"
#include "ui/text_input.h"
#include "ui/viewport.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

class ConfirmConvert {
 public:
  ConfirmConvert();

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  void fillSummary();
  Values dataToSave() const { return frame_.save({}); }

  ScreenFrame frame_;
  ui::TextInput confirmText_;
  ui::Viewport viewport_;
  std::string changesSummary_;
  bool confirmComplete_ = true;
};

}  // namespace otx::wizard
