#pragma once
// Sizing stage on larger installations: whether the operator knows how many
// compilers to add, and how many. An operator who does not know is taken to
// the calculation screen next.

#include <string>

#include "tea/model.h"
#include "ui/selection_list.h"
#include "ui/text_input.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

class SizingCompilers {
 public:
  SizingCompilers();

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  void restore(const Values& values);
  tea::Cmd ownKey(const tea::Msg& msg, bool& usedUp);
  Values dataToSave() const;
  bool knowsCount() const { return choices_.selected() == 0; }

  ScreenFrame frame_;
  ui::SelectionList choices_;
  ui::TextInput count_;
  bool validation_ = false;
};

}  // namespace otx::wizard
