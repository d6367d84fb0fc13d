#pragma once
// "Press ENTER to continue." below the small-terminal tip, drawn inline. The
// runtime holds the terminal in raw mode while it waits, so keys pressed
// meanwhile (arrows, letters) never echo into the scroll-back, and the
// terminal comes back as it was however the wait ends.

#include <string>

#include "tea/model.h"
#include "ui/key.h"

namespace otx::cli {

class PressEnterModel {
 public:
  struct KeyMap {
    ui::Binding proceed{{"enter"}, {"enter", "continue"}};
    ui::Binding interrupt{{"ctrl+c"}, {"ctrl+c", "quit"}};
  };

  tea::Cmd init() { return {}; }
  tea::Next update(const tea::Msg& msg);
  std::string view() const { return "Press ENTER to continue.\n"; }

  // True when the wait ended with CTRL+C rather than ENTER.
  bool interrupted() const { return interrupted_; }

 private:
  KeyMap keys_;
  bool interrupted_ = false;
};

}  // namespace otx::cli
