/*
 * Builds the key maps that wizard screens draw their key help from and match keys against. A
 * static table gives each Control its keys and help text, indexed by the enum's value.
 * createKeyMap lays the given controls out in columns and marks them offered; createKeyLine builds
 * one fixed line. The with… methods return changed copies. matches needs the control to be both
 * offered and matched by its binding, so the drawn help and the handled keys come from one source.
 */
#include "wizard/toolkit/key_map.h"

namespace otx::wizard {
namespace {

using ui::Binding;

// The help keys are padded to the width of "CTRL+K:" so that a column's
// descriptions line up whatever control sits in it.
const std::array<Binding, kControlCount>& controls() {
  // Entries must follow the Control enum's order, since indexOf casts the enum straight to an
  // index; kBlank's empty binding fills blank rows of the full form.
  static const std::array<Binding, kControlCount> table = {
      Binding({""}, {"", ""}),
      Binding({"up", "down"}, {"    ↑↓:", "navigate"}),
      Binding({"tab"}, {"   TAB:", "navigate"}),
      Binding({"up", "down", "pgup", "pgdown"}, {"    ↑↓:", "scroll"}),
      Binding({"enter"}, {"ENTER:", "continue"}),
      Binding({"ctrl+n"}, {"CTRL+N:", "next"}),
      Binding({"ctrl+f"}, {"CTRL+F:", "browse files"}),
      Binding({"ctrl+b"}, {"CTRL+B:", "back"}),
      Binding({"ctrl+e"}, {"CTRL+E:", "exit"}),
      Binding({"ctrl+r"}, {"CTRL+R:", "retry"}),
      Binding({"ctrl+w"}, {"CTRL+W:", "warning"}),
      Binding({"ctrl+d"}, {"CTRL+D:", "show details"}),
      Binding({"esc"}, {"ESC:", "return"}),
      Binding({"ctrl+c"}, {"CTRL+C:", "exit"}),
      Binding({"ctrl+y"}, {"CTRL+Y:", "start anyway"}),
  };
  return table;
}

std::size_t indexOf(Control c) { return static_cast<std::size_t>(c); }

}  // namespace

const Binding& controlBinding(Control c) { return controls()[indexOf(c)]; }

const Binding& textPagingBinding() {
  static const Binding binding({"pgup", "pgdown"}, {"PGUP/PGDN:", "scroll the text above"});
  return binding;
}

bool KeyMap::matches(Control c, const tea::KeyMsg& key) const {
  // A matching binding is not enough: a control's keys do nothing unless this map offers it.
  return offered[indexOf(c)] && controlBinding(c).matches(key);
}

bool KeyMap::handles(const tea::KeyMsg& key) const {
  // Controls first, then passed-on bindings, then CTRL+K and CTRL+H; hidden controls count because
  // withHidden marks them offered.
  for (int i = 0; i < kControlCount; ++i) {
    if (matches(static_cast<Control>(i), key)) return true;
  }
  for (const auto& b : passedOn) {
    if (b.matches(key)) return true;
  }
  return matchesToggle(key) || matchesHelp(key);
}

std::vector<Binding> KeyMap::drawn() const {
  std::vector<Binding> out = line;
  // Line, then full-form columns in order, then the short form: CTRL+H, when shown, appears in
  // both forms and so twice.
  for (const auto& column : fullHelpContent) out.insert(out.end(), column.begin(), column.end());
  out.insert(out.end(), shortHelpContent.begin(), shortHelpContent.end());
  return out;
}

KeyMap KeyMap::withHidden(std::initializer_list<Control> controls) const {
  KeyMap m = *this;
  // kBlank is set unoffered, so listing it has no effect.
  for (Control c : controls) m.offered[indexOf(c)] = c != Control::kBlank;
  return m;
}

KeyMap KeyMap::withPassedOn(std::initializer_list<Binding> bindings) const {
  KeyMap m = *this;
  m.passedOn.insert(m.passedOn.end(), bindings.begin(), bindings.end());
  return m;
}

KeyMap KeyMap::withToggle() const {
  KeyMap m = *this;
  m.showShortcuts = Binding({"ctrl+k"}, {"CTRL+K:", "show keyboard shortcuts"});
  m.hideShortcuts = Binding({"ctrl+k"}, {"CTRL+K:", "hide keyboard shortcuts"});
  return m;
}

KeyMap createKeyLine(std::initializer_list<LineEntry> entries, std::string separator) {
  KeyMap m;
  m.lineSeparator = std::move(separator);
  for (const auto& e : entries) {
    Binding b = controlBinding(e.control);
    // Only the drawn help is replaced; the keys matched stay the control's own.
    if (!e.help.key.empty() || !e.help.desc.empty()) b.setHelp(e.help.key, e.help.desc);
    m.line.push_back(std::move(b));
    m.offered[indexOf(e.control)] = e.control != Control::kBlank;
  }
  return m;
}

KeyMap createKeyMap(std::initializer_list<Control> given, HelpEntry helpEntry) {
  KeyMap m;
  m.showShortcuts = Binding({"ctrl+k"}, {"CTRL+K:", "show keyboard shortcuts"});
  m.hideShortcuts = Binding({"ctrl+k"}, {"CTRL+K:", "hide keyboard shortcuts"});
  m.shortHelpContent = {m.showShortcuts};

  const Binding& blank = controlBinding(Control::kBlank);
  // Columns 0 and 1 each start with a blank row that the first two controls replace; columns left
  // empty are dropped below.
  std::vector<std::vector<Binding>> columns = {{blank, m.hideShortcuts}, {blank}, {}, {}, {}};
  if (helpEntry == HelpEntry::kShown) {
    m.help = Binding({"ctrl+h"}, {"CTRL+H:", "help"});
    columns[1].push_back(m.help);
    m.shortHelpContent.push_back(m.help);
  }

  // The third and fourth controls fill the second column while it has room,
  // the fifth and sixth the third column, and so on.
  int placed = 0;
  for (Control c : given) {
    // Eight controls fill at most columns 0 to 4: two replace blank rows, six go two to a column.
    if (placed == 8) break;
    const Binding& b = controlBinding(c);
    m.offered[indexOf(c)] = c != Control::kBlank;
    if (placed < 2) {
      columns[static_cast<std::size_t>(placed)][0] = b;
    } else {
      // With help shown, the third control (placed 2) has home 1, which already holds two rows, so
      // it goes to column 2; with help hidden column 1 holds one row and takes it.
      const std::size_t home = static_cast<std::size_t>((placed - 2) / 2 + 1);
      auto& column = columns[home].size() < 2 ? columns[home] : columns[home + 1];
      column.push_back(b);
    }
    ++placed;
  }
  for (auto& column : columns) {
    if (!column.empty()) m.fullHelpContent.push_back(std::move(column));
  }
  return m;
}

}  // namespace otx::wizard
