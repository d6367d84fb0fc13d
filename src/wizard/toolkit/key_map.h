#pragma once
// A wizard screen's keys: the controls it offers, laid out as the key help
// shows them, and matched through the same bindings so the help cannot drift
// from what the screen does.
//
//   const auto keys = createKeyMap({Control::UpDownNav, Control::Continue, Control::Back, Control::Exit});
//   if (keys.matches(Control::Continue, key)) ...
//   if (keys.matchesToggle(key)) help.setShowAll(!help.showAll());
//   footer = help.view(keys);
//
// The short form is "CTRL+K: show keyboard shortcuts  CTRL+H: help". The full
// form is up to five columns: the first control above "hide keyboard
// shortcuts", the second above "help", then the others two to a column. With
// the help entry hidden, the third control takes the help entry's place.

#include <array>
#include <initializer_list>
#include <vector>

#include "tea/msg.h"
#include "ui/key.h"

namespace otx::wizard {

enum class Control { kBlank, kUpDownNav, kTabNav, kScroll, kContinue, kNext, kBrowse, kBack, kExit, kRetry,
                     kWarning, kDetails };
inline constexpr int kControlCount = 12;

// The binding of a control, with its key help ("CTRL+B:", "back").
const ui::Binding& controlBinding(Control c);

enum class HelpEntry { kShown, kHidden };

struct KeyMap {
  ui::Binding showShortcuts;  // ctrl+k in the short form
  ui::Binding hideShortcuts;  // ctrl+k in the full form
  ui::Binding help;           // ctrl+h; unbound when hidden
  std::vector<ui::Binding> shortHelpContent;
  std::vector<std::vector<ui::Binding>> fullHelpContent;
  std::array<bool, kControlCount> offered{};  // the controls placed in the help

  std::vector<ui::Binding> shortHelp() const { return shortHelpContent; }
  std::vector<std::vector<ui::Binding>> fullHelp() const { return fullHelpContent; }

  // True when `key` triggers control `c` and the screen offers it.
  bool matches(Control c, const tea::KeyMsg& key) const;
  // CTRL+K: flips the key help between its forms.
  bool matchesToggle(const tea::KeyMsg& key) const { return showShortcuts.matches(key); }
  // CTRL+H: opens the screen's help page (never when hidden).
  bool matchesHelp(const tea::KeyMsg& key) const { return help.matches(key); }
};

// The first eight controls are placed; further ones are ignored.
KeyMap createKeyMap(std::initializer_list<Control> controls, HelpEntry help = HelpEntry::kShown);

}  // namespace otx::wizard
