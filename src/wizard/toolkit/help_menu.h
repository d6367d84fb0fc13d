#pragma once
// The key help widget every wizard screen draws its footer with: keys and
// descriptions in the terminal's own colour, two blanks between entries and
// between columns, and the full form shown until the operator presses CTRL+K.
// Whether the full form shows is the toggled controls state, which screens
// save as "toggled_controls_state" so it carries from screen to screen.
//
// Where the width runs out the help wraps onto more rows, so no key is lost;
// on a terminal too short to give it those rows it is cut with "…" instead,
// and the body keeps its room.

#include <functional>
#include <string>

#include "ui/help.h"

namespace otx::wizard {

ui::Help styleHelpMenu();

// `draw` with `help` on a terminal `height` rows tall: wrapped, unless the
// wrapped help would take more than a quarter of the rows (and more than
// two); then cut.
std::string drawKeyHelp(ui::Help help, int height, const std::function<std::string(const ui::Help&)>& draw);

}  // namespace otx::wizard
