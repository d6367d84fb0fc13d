#pragma once
// Sizing stage, for an operator who does not know how many compilers to add:
// the number of nodes, the CPU cores per compiler and the minutes between
// agent runs give a recommended number of compilers.

#include <array>
#include <string>
#include <string_view>

#include "tea/model.h"
#include "ui/text_input.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

// The compilers recommended for `nodes` nodes, `cores` cores per compiler and
// agent runs every `interval` minutes (texts as typed; one that is not a
// whole number counts as 0): at least 1, plus 30 percent. -1 when it cannot
// be computed: no cores, no interval, or figures too large to work with.
int recommendedCompilers(std::string_view nodes, std::string_view cores, std::string_view interval);

class CompilerCalculation {
 public:
  CompilerCalculation();

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  enum Field { kNodes, kCores, kInterval };
  tea::Cmd moveFocus(int to);
  tea::Cmd ownKey(const tea::Msg& msg);
  Values dataToSave() const;

  ScreenFrame frame_;
  std::array<ui::TextInput, 3> fields_;
  int focus_ = kNodes;
  int suggested_ = 0;  // 0 before the first computation
  bool validation_ = false;
};

}  // namespace otx::wizard
