#pragma once
// The overlay after a successful install or upgrade: a closing message, exit
// on CTRL+E, back on CTRL+B.

#include <string>

#include "tea/model.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

class FinalScreen {
 public:
  // "Install - Review and install" or "Upgrade - Review and upgrade".
  explicit FinalScreen(std::string titleText);

  tea::Cmd init() { return {}; }
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  ScreenFrame frame_;
};

}  // namespace otx::wizard
