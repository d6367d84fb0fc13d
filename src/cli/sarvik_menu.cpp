/*
 * Builds the install menu from a fixed table of three rows, each pairing a label with the
 * MenuChoice that enter records. The selection list owns the cursor and sees each key first. Only
 * keys it does not use reach the choose and quit bindings, and either of those ends the program.
 * Window size messages only set the width used for the help line and the rendered page.
 */
#include "cli/sarvik_menu.h"

#include <array>

#include "ui/page.h"

namespace otx::cli {
namespace {

struct Row {
  const char* label;
  MenuChoice choice;
};
// Row order is display order: update indexes this array with the list's selected index.
constexpr std::array<Row, 3> kRows = {{
    {"Open a browser to download Sarvik", MenuChoice::kBrowser},
    {"Download and install Sarvik", MenuChoice::kDownload},
    {"Exit", MenuChoice::kExit},
}};

std::vector<std::string> labels() {
  std::vector<std::string> out;
  for (const auto& row : kRows) out.emplace_back(row.label);
  return out;
}

}  // namespace

MenuModel::MenuModel() : list_(labels(), {.mark = "> ", .blankMark = "  "}) {
  keys_.list.up.setKeys({"up", "k"});
  keys_.list.up.setHelp("↑/k", "up");
  keys_.list.down.setKeys({"down", "j"});
  keys_.list.down.setHelp("↓/j", "down");
  // Hands the k/j aliases and their help text to the list, which does the moving; keys_ keeps the
  // same bindings so the help line can show them.
  list_.keys() = keys_.list;
  help_.setShortSeparator("  ");
}

tea::Next MenuModel::update(const tea::Msg& msg) {
  if (const auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    width_ = size->width;
    help_.setWidth(width_);
    return tea::stay();
  }
  const auto* key = std::any_cast<tea::KeyMsg>(&msg);
  if (key == nullptr || list_.update(msg)) return tea::stay();
  if (keys_.choose.matches(*key)) {
    // The list was built from labels(), one row per kRows entry, so its selected index picks the
    // matching choice.
    chosen_ = kRows[static_cast<std::size_t>(list_.selected())].choice;
    return tea::stay(tea::quit());
  }
  if (keys_.quit.matches(*key)) return tea::stay(tea::quit());
  return tea::stay();
}

std::string MenuModel::view() const {
  // Inline: no height, so the key help follows the rows.
  return ui::Page{"Please install Sarvik to continue", list_.view(), help_.view(keys_)}.render(width_, 0) + "\n";
}

}  // namespace otx::cli
