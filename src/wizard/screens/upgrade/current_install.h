#pragma once
// The installation the discovery found, shown before the operator picks the
// version to upgrade to.

#include <string>

#include "tea/model.h"
#include "ui/markdown.h"
#include "ui/viewport.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

class CurrentInstall {
 public:
  CurrentInstall();

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  void fill();

  ScreenFrame frame_;
  ui::Viewport viewport_;
  ui::MarkdownRenderer renderer_;
  std::string currentInfo_;
};

}  // namespace otx::wizard
