#pragma once
// A list of options with one of them selected, drawn as the choice screens
// draw theirs:
//
//   [*] Install QX
//   [ ] Upgrade QX
//
// Up and down move the selection (through the list's key bindings); by
// default it wraps around from the last row to the first and back. Given a
// width, long options wrap under their own text rather than under the mark.
//
//   ui::SelectionList list({"Install QX", "Upgrade QX"});
//   list.update(msg);                 // true when the selection moved
//   if (list.selected() == 1) ...
//   body += list.view();
//   footer = help.view(list.keys());  // or a screen's own key map

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tea/msg.h"
#include "ui/key.h"

namespace otx::ui {

class SelectionList {
 public:
  struct Options {
    bool cycle = true;              // up on the first row selects the last, and so on
    int width = 0;                  // wrap options to this many cells; 0: never
    std::string mark = "[*] ";      // before the selected option
    std::string blankMark = "[ ] "; // before the others
  };

  struct KeyMap {
    Binding up{{"up"}, {"↑", "up"}};
    Binding down{{"down"}, {"↓", "down"}};
    std::vector<Binding> shortHelp() const { return {up, down}; }
    std::vector<std::vector<Binding>> fullHelp() const { return {{up, down}}; }
  };

  SelectionList();
  explicit SelectionList(std::vector<std::string> options);
  SelectionList(std::vector<std::string> options, Options settings);

  std::span<const std::string> options() const { return options_; }
  // Index of the selected option (0 when the list is empty).
  int selected() const { return selected_; }
  const std::string& selectedOption() const;
  // Selects `index`, clamped to the list.
  void select(int index);
  // Selects the option equal to `option`; false (and no change) when absent.
  bool selectOption(std::string_view option);

  void setWidth(int cells) { settings_.width = cells; }

  KeyMap& keys() { return keys_; }
  const KeyMap& keys() const { return keys_; }

  // Moves on the up and down bindings; true when the message was one of them.
  bool update(const tea::Msg& msg);
  // One row per option, each ending in "\n".
  std::string view() const;
  // The option at `index` as view() draws it (mark, style, wrapped lines),
  // without the final line break: for a screen that continues its row.
  std::string rowView(int index) const;

 private:
  std::vector<std::string> options_;
  Options settings_;
  KeyMap keys_;
  int selected_ = 0;
};

}  // namespace otx::ui
