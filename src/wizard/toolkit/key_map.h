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
//
// A key a screen handles but does not show is a hidden control of its map:
// matched like the others, never drawn. A key the screen passes on to a
// widget it embeds (ENTER starting a new line in a text area, ESC going up a
// folder in a file picker) is a passed-on binding: part of what the screen
// handles, answered by the widget. Screens that show one fixed line of
// key help instead ("ENTER: continue | CTRL+W: Warning") build their map with
// createKeyLine; such a map has no CTRL+K toggle and no help page.

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "tea/msg.h"
#include "ui/key.h"

namespace otx::wizard {

enum class Control { kBlank, kUpDownNav, kTabNav, kScroll, kContinue, kNext, kBrowse, kBack, kExit, kRetry,
                     kWarning, kDetails, kReturn, kInterrupt, kStartAnyway };
inline constexpr int kControlCount = 15;

// The binding of a control, with its key help ("CTRL+B:", "back").
const ui::Binding& controlBinding(Control c);
// The page keys of a text boxed above a screen's answers, with their help
// ("PGUP/PGDN:", "scroll the text above"); the scroll control matches them.
const ui::Binding& textPagingBinding();

enum class HelpEntry { kShown, kHidden };

// One entry of a fixed key help line: a control, drawn with its own help
// text or with the one given.
struct LineEntry {
  Control control;
  ui::KeyHelp help{};  // empty: the control's own
};

struct KeyMap {
  ui::Binding showShortcuts;  // ctrl+k in the short form; unbound on a fixed line
  ui::Binding hideShortcuts;  // ctrl+k in the full form; unbound on a fixed line
  ui::Binding help;           // ctrl+h; unbound when hidden
  std::vector<ui::Binding> shortHelpContent;
  std::vector<std::vector<ui::Binding>> fullHelpContent;
  std::array<bool, kControlCount> offered{};  // the controls matched, drawn or hidden
  std::vector<ui::Binding> line;  // a fixed key help line; empty for the toggled forms
  std::vector<ui::Binding> passedOn;  // keys an embedded widget answers; never drawn
  std::string lineSeparator;

  std::vector<ui::Binding> shortHelp() const { return shortHelpContent; }
  std::vector<std::vector<ui::Binding>> fullHelp() const { return fullHelpContent; }
  bool fixedLine() const { return !line.empty(); }

  // True when `key` triggers control `c` and the screen offers it.
  bool matches(Control c, const tea::KeyMsg& key) const;
  // True when `key` is any key of the map: a control it offers, drawn or
  // hidden, CTRL+K on a toggled map, CTRL+H when the help entry shows, or a
  // key passed on to an embedded widget.
  bool handles(const tea::KeyMsg& key) const;
  // Every binding the key help draws, in either form.
  std::vector<ui::Binding> drawn() const;

  // The map with `controls` matched too but not drawn.
  KeyMap withHidden(std::initializer_list<Control> controls) const;
  // The map with `bindings` passed on to an embedded widget.
  KeyMap withPassedOn(std::initializer_list<ui::Binding> bindings) const;
  // A fixed line whose CTRL+K still flips the stored key help state (for the
  // screens that follow), though the line itself does not change.
  KeyMap withToggle() const;
  // CTRL+K: flips the key help between its forms.
  bool matchesToggle(const tea::KeyMsg& key) const { return showShortcuts.matches(key); }
  // CTRL+H: opens the screen's help page (never when hidden).
  bool matchesHelp(const tea::KeyMsg& key) const { return help.matches(key); }
};

// The first eight controls are placed; further ones are ignored.
KeyMap createKeyMap(std::initializer_list<Control> controls, HelpEntry help = HelpEntry::kShown);

// A map drawn as one fixed line, its entries joined by `separator`.
KeyMap createKeyLine(std::initializer_list<LineEntry> entries, std::string separator = " • ");

}  // namespace otx::wizard
