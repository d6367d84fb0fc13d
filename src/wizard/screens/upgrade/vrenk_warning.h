#pragma once
// What newer product versions require of Git host keys, opened from the
// upgrade success screen; ESC returns to it.

#include <string>

#include "tea/model.h"
#include "ui/markdown.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

class VrenkWarning {
 public:
  VrenkWarning();

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  ScreenFrame frame_;
  ui::MarkdownRenderer renderer_;
};

}  // namespace otx::wizard
