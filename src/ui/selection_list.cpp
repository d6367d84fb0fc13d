/*
 * Holds a list of options and a selected index, and moves the index on the up and down key
 * bindings. Each option is drawn behind a mark, with wrapped continuation lines indented by the
 * mark's width. select and selectOption keep the index within the list, and update either wraps
 * around or stops at the ends as the settings say. rowView draws one option and view() repeats it
 * for every option.
 */
#include "ui/selection_list.h"

#include <algorithm>

#include "ui/text.h"
#include "ui/theme.h"

namespace otx::ui {

SelectionList::SelectionList() : SelectionList({}, Options{}) {}

SelectionList::SelectionList(std::vector<std::string> options) : SelectionList(std::move(options), Options{}) {}

SelectionList::SelectionList(std::vector<std::string> options, Options settings)
    : options_(std::move(options)), settings_(std::move(settings)) {}

const std::string& SelectionList::selectedOption() const {
  // A static empty string, so the returned reference stays valid when there are no options.
  static const std::string kNone;
  return options_.empty() ? kNone : options_[static_cast<std::size_t>(selected_)];
}

void SelectionList::select(int index) {
  // The upper bound max(size - 1, 0) keeps clamp's range valid for an empty list, where the index
  // always becomes 0.
  selected_ = std::clamp(index, 0, std::max(static_cast<int>(options_.size()) - 1, 0));
}

bool SelectionList::selectOption(std::string_view option) {
  const auto it = std::find(options_.begin(), options_.end(), option);
  if (it == options_.end()) return false;
  selected_ = static_cast<int>(it - options_.begin());
  return true;
}

bool SelectionList::update(const tea::Msg& msg) {
  const auto* key = std::any_cast<tea::KeyMsg>(&msg);
  // Pasted text is never taken as navigation, even when it matches a binding.
  if (key == nullptr || key->paste) return false;
  const int step = keys_.up.matches(*key) ? -1 : keys_.down.matches(*key) ? 1 : 0;
  if (step == 0) return false;
  const int n = static_cast<int>(options_.size());
  // An empty list still reports the key as handled but has nothing to move.
  if (n == 0) return true;
  const int next = selected_ + step;
  // (next + n) % n maps -1 to n - 1 and n to 0. Up from 0 in three options gives (-1 + 3) % 3 = 2.
  selected_ = settings_.cycle ? (next + n) % n : std::clamp(next, 0, n - 1);
  return true;
}

std::string SelectionList::rowView(int index) const {
  if (index < 0 || index >= static_cast<int>(options_.size())) return {};
  const bool chosen = index == selected_;
  const std::string& mark = chosen ? settings_.mark : settings_.blankMark;
  const int indent = displayWidth(mark);
  const std::string& option = options_[static_cast<std::size_t>(index)];
  // Wraps only when the width leaves room beyond the mark. Width 12 with the 4-cell "[ ] " leaves
  // 8 cells of text per line; a width of 0 never wraps.
  const std::string text = settings_.width > indent ? wrap(option, settings_.width - indent) : option;
  std::string out;
  bool first = true;
  for (auto line : splitLines(text)) {
    // Later lines start with blanks as wide as the mark, so the wrapped text lines up under the
    // first line's text rather than under the mark.
    const std::string row = (first ? mark : std::string(static_cast<std::size_t>(indent), ' ')) + std::string(line);
    if (!first) out += '\n';
    // Styled line by line, so each row of a selected option carries the highlight on its own.
    out += chosen ? theme().selected.render(row) : row;
    first = false;
  }
  return out;
}

std::string SelectionList::view() const {
  std::string out;
  for (int i = 0; i < static_cast<int>(options_.size()); ++i) out += rowView(i) + '\n';
  return out;
}

}  // namespace otx::ui
