/*
 * Handles keys for the runner-missing menu. Arrows or j/k move the cursor with wrap-around; enter
 * stores the row's action and quits; q or ctrl+c quits and leaves chosen empty. view marks the
 * cursor row with ">".
 */
#include "runner/sarvik_menu.h"

#include <fmt/format.h>

namespace otx::runner {

tea::Next menuModel::update(const tea::Msg& msg) {
  const auto* key = std::any_cast<tea::KeyMsg>(&msg);
  // The empty check also keeps the modulo below from dividing by zero.
  if (!key || choices.empty()) return tea::stay();
  const int rows = static_cast<int>(choices.size());
  const std::string& name = key->name();
  if (name == "down" || name == "j") {
    cursor = (cursor + 1) % rows;
  } else if (name == "up" || name == "k") {
    // Adding rows keeps the operand non-negative: cursor 0 of 3 rows gives (0 - 1 + 3) % 3 = 2,
    // the last row.
    cursor = (cursor - 1 + rows) % rows;
  } else if (name == "enter") {
    chosen = choices[static_cast<std::size_t>(cursor)].action;
    return tea::stay(tea::quit());
  } else if (name == "q" || name == "ctrl+c") {
    return tea::stay(tea::quit());
  }
  return tea::stay();
}

std::string menuModel::view() const {
  std::string out = "Please install Sarvik to continue\n\n";
  for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
    out += fmt::format("{} {}\n", i == cursor ? ">" : " ", choices[static_cast<std::size_t>(i)].label);
  }
  return out;
}

}  // namespace otx::runner
