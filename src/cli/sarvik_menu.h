#pragma once
// The command line's menu shown when the task runner is missing: open the
// installation documentation, download and install the runner, or leave.
// The menu only records the operator's choice and quits; the caller performs
// the chosen action once the menu's program has ended, so the download screen
// never runs while the menu still owns the terminal. Drawn inline, below the
// prompt, so its height follows its rows rather than the terminal's.

#include <string>

#include "tea/model.h"
#include "ui/help.h"
#include "ui/key.h"
#include "ui/selection_list.h"

namespace otx::cli {

enum class MenuChoice { kNone, kBrowser, kDownload, kExit };

class MenuModel {
 public:
  struct KeyMap {
    ui::Binding choose{{"enter"}, {"enter", "choose"}};
    ui::Binding quit{{"q", "ctrl+c"}, {"q", "quit"}};
    ui::SelectionList::KeyMap list;
    std::vector<ui::Binding> shortHelp() const { return {list.up, list.down, choose, quit}; }
    std::vector<std::vector<ui::Binding>> fullHelp() const { return {shortHelp()}; }
  };

  MenuModel();

  tea::Cmd init() { return {}; }
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

  int cursor() const { return list_.selected(); }
  // What enter chose; kNone when the menu was left with q or ctrl+c.
  MenuChoice chosen() const { return chosen_; }

 private:
  ui::SelectionList list_;
  KeyMap keys_;
  ui::Help help_;
  MenuChoice chosen_ = MenuChoice::kNone;
  int width_ = 0;
};

}  // namespace otx::cli
