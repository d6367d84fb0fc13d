#pragma once
// The command line's menu shown when the task runner is missing: open the
// installation documentation, download and install the runner, or leave.
// The menu only records the operator's choice and quits; the caller performs
// the chosen action once the menu's program has ended, so the download screen
// never runs while the menu still owns the terminal.

#include <string>
#include <vector>

#include "tea/model.h"

namespace otx::runner {

struct choice {
  std::string label;
  std::string action;  // "Browser", "Download" or "Exit"
};

struct menuModel {
  std::vector<choice> choices{{"Open a browser to download Sarvik", "Browser"},
                              {"Download and install Sarvik", "Download"},
                              {"Exit", "Exit"}};
  int cursor = 0;
  // The action chosen with enter; empty when the menu was left with q/ctrl+c.
  std::string chosen;

  tea::Cmd init() { return {}; }
  tea::Next update(const tea::Msg& msg);
  std::string view() const;
};

}  // namespace otx::runner
